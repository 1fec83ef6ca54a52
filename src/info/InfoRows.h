#pragma once

#include "ui/Looks.h"

#include <QColor>
#include <QJsonObject>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class TableViewCell;
}

// What the rows of the notices, the board and the thread share.
namespace InfoRows {

// A record's field as shown: numbers as decimal text, missing or null as
// the empty text.
QString text(const QJsonObject &record, const QString &key);

// A colour of the skin colour table for the active skin; grey when the
// table has none.
QColor skinColour(const QString &name);
// A text style in a colour of the skin colour table.
looks::TextStyle skinText(int size, const QString &colourName, bool bold = false);

// The height of a text wrapped at word boundaries within `width`, as a
// word-wrapping label draws it.
int textHeight(const QString &text, const QFont &font, int width);

// A clear cell that shows no highlight when touched.
platform::TableViewCell *clearCell(int height);

} // namespace InfoRows
