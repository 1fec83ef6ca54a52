#include "info/IndexRows.h"

#include "platform/core/Images.h"
#include "platform/views/TableView.h"
#include "platform/views/TextCut.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;

namespace IndexRows {
namespace {

const looks::TextStyle kOrderTitle{14, false, looks::orangeText()};
const looks::TextStyle kEntryTitle{14, false, rgb(33, 33, 33)};
const looks::TextStyle kEntryContent{14, false, looks::greyText()};
constexpr int kTextLeft = 37;
constexpr int kTextRight = 283; // the arrow begins beyond

void addLine(QWidget *content, int y)
{
    looks::filledRect(content, QRect(0, y, looks::kScreenWidth, 1), looks::lineGrey());
}

// One line of a row: a text that does not fit ends in an ellipsis.
QLabel *line(QWidget *content, const QRect &frame, const QString &text, const looks::TextStyle &style)
{
    return looks::plainLabel(content, frame, cutToLines(text, style.font(), frame.width(), 1), style);
}

void fillOrder(QWidget *content, const IndexFeed::Entry &e)
{
    const QString icon = IndexFeed::iconImageName(e.iconName);
    if (!icon.isEmpty())
        looks::imageLabel(content, looks::frame(10, 17.5, 17, 17), icon);
    // The title takes the width of its text, the content the rest up to the arrow.
    const QString title = cutToLines(e.title, kOrderTitle.font(), kTextRight - kTextLeft, 1);
    const int titleWidth = qMin(QFontMetrics(kOrderTitle.font()).horizontalAdvance(title), kTextRight - kTextLeft);
    looks::plainLabel(content, QRect(kTextLeft, 19, titleWidth, 14), title, kOrderTitle);
    const int contentLeft = kTextLeft + titleWidth + 5;
    line(content, QRect(contentLeft, 19, qMax(0, kTextRight - contentLeft), 14), e.content, kEntryContent);
    looks::imageLabel(content, looks::frame(294, 18.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
    addLine(content, 52);
}

void fillText(QWidget *content, const IndexFeed::Entry &e)
{
    line(content, QRect(kTextLeft, 10, kTextRight - kTextLeft, 14), e.title, kEntryTitle);
    line(content, QRect(kTextLeft, 37, kTextRight - kTextLeft, 14), e.content, kEntryContent);
    looks::imageLabel(content, QRect(294, 23, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
    addLine(content, 61);
}

} // namespace

TableViewCell *row(const IndexFeed::Entry &entry)
{
    auto *cell = new TableViewCell();
    cell->setGeometry(0, 0, looks::kScreenWidth, 50);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, Qt::white);
    switch (entry.kind) {
    case IndexFeed::Kind::Order: fillOrder(cell->contentView(), entry); break;
    case IndexFeed::Kind::Thread:
    case IndexFeed::Kind::Notice: fillText(cell->contentView(), entry); break;
    case IndexFeed::Kind::Inert: break;
    }
    return cell;
}

} // namespace IndexRows
