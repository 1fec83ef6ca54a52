/*
 * Holds the small helpers that the notice, board and thread rows are built from: reading a field
 * as text, finding skin colours, measuring text and making plain cards and cells. They keep no
 * state, and the colour is looked up against the active skin at each call, so a style made earlier
 * does not change when the skin does.
 */
#include "info/InfoRows.h"

#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/SkinUtil.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;

namespace InfoRows {

QString text(const QJsonObject &record, const QString &key)
{
    const QString value = JsonReader::text(record.value(key));
    return value.isNull() ? QStringLiteral("") : value;
}

QColor skinColour(const QString &name)
{
    return SkinUtil::getColorWithName(name, Images::skinName()).value_or(looks::greyText());
}

looks::TextStyle skinText(int size, const QString &colourName, bool bold)
{
    return looks::TextStyle{size, bold, skinColour(colourName)};
}

QString tallText(const QJsonObject &record, const QString &key, const QFont &font, int width)
{
    // The row's height should be measured on this cut text, not on the raw field, or the two can
    // disagree.
    return cutForScrolling(text(record, key), font, width);
}

int textHeight(const QString &text, const QFont &font, int width)
{
    // Empty text takes no room and is not measured.
    if (text.isEmpty())
        return 0;
    // The 20000 is merely generous room for wrapping; the result is the height the lines take.
    // Text needing three lines at this width gives about three line heights.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 20000), Qt::TextWordWrap, text).height();
}

QWidget *whiteCard(QWidget *parent, const QRect &frame)
{
    auto *card = new QWidget(parent);
    card->setGeometry(frame);
    setBackgroundColor(card, Qt::white);
    return card;
}

QLabel *named(QLabel *label, const char *name)
{
    label->setObjectName(QLatin1String(name));
    return label;
}

ClearRow::ClearRow(const QString &reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(this, Qt::transparent);
}

TableViewCell *clearCell(int height)
{
    // A new cell without a reuse identifier, sized at once to the screen's width and the given
    // height.
    auto *cell = new TableViewCell();
    cell->resize(looks::kScreenWidth, height);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, Qt::transparent);
    return cell;
}

} // namespace InfoRows
