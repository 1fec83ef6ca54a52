#pragma once

#include "platform/views/TableView.h"
#include "ui/Looks.h"

#include <QColor>
#include <QJsonObject>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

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

// The white card a row's texts lie on.
QWidget *whiteCard(QWidget *parent, const QRect &frame);
// A label given the object name that tests and the screen find it by.
QLabel *named(QLabel *label, const char *name);

// A record's text that a row shows whole, the row as tall as it needs:
// what a text that scrolls keeps of it at this font and width.
QString tallText(const QJsonObject &record, const QString &key, const QFont &font, int width);

// The height of a text wrapped at word boundaries within `width`, as a
// word-wrapping label draws it.
int textHeight(const QString &text, const QFont &font, int width);

// A clear cell that shows no highlight when touched.
platform::TableViewCell *clearCell(int height);

// The same as the base of a reused row, whose views it makes once.
class ClearRow : public platform::TableViewCell {
public:
    explicit ClearRow(const QString &reuseIdentifier);
};

} // namespace InfoRows
