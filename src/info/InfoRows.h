#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace platform {
class TableViewCell;
}

// What the rows of the notices, the board and the thread share.
namespace InfoRows {

QFont systemFont(int size, bool bold = false);
// A colour of the skin colour table for the active skin; grey when the
// table has none.
QColor skinColour(const QString &name);

// A label of plain text: server texts never turn into markup.
QLabel *label(QWidget *parent, const QRect &frame, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A label showing a named image, scaled to its frame.
QLabel *image(QWidget *parent, const QRectF &frame, const QString &name);
// A view filled with a colour (divider lines).
QWidget *line(QWidget *parent, const QRect &frame, const QColor &colour);

// The height of a text wrapped at word boundaries within `width`.
int textHeight(const QString &text, const QFont &font, int width);

// A clear cell that shows no highlight when touched.
platform::TableViewCell *clearCell(int height);

// The load-more row ("loadMoreCell"): "更多..." in the label "moreLabel"
// while more may follow; otherwise the end picture "%@_icon_tz", and, for
// an empty list, `emptyText` (if any) at `emptyFrame` below it.
platform::TableViewCell *loadMoreRow(int height, bool hasMore, bool empty, const QString &emptyText = QString(),
                                     const QRect &emptyFrame = QRect());

} // namespace InfoRows
