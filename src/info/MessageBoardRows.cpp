/*
 * Builds the cells for the message-board list and the texts of its load-more row. A table asks
 * messageRow for a cell; that takes a reusable MessageRow and fills it from one JSON record. The
 * labels and icons are created once in the constructor at fixed places, and fill then writes the
 * parts that depend on the record. The date and its icon are the exception in layout, since they
 * are placed again on each fill.
 */
#include "info/MessageBoardRows.h"

#include "info/InfoRows.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;
using InfoRows::named;
using InfoRows::skinColour;
using InfoRows::skinText;
using InfoRows::text;
using looks::imageLabel;
using looks::plainLabel;

namespace MessageBoardRows {

namespace {
// A message on its card, made once per cell.
class MessageRow : public InfoRows::ClearRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("messageCell");

    MessageRow() : ClearRow(kReuseIdentifier)
    {
        QWidget *content = contentView();
        // Under the card, so that only its left edge shows.
        unread_ = named(imageLabel(content, QRect(5, 28, 24, 24), QStringLiteral("unread")), "unreadMark");
        // Created after the unread mark because Qt stacks later siblings on top. The mark starts
        // at x 5 and the card at x 10, so 5 pixels of the mark stay visible. Top 10 plus height 69
        // makes 79, which is kRowHeight.
        QWidget *card = InfoRows::whiteCard(content, QRect(10, 10, 300, 69));
        auto label = [card](const QRect &frame, int size, const char *colour, const char *name) {
            return named(plainLabel(card, frame, QString(), skinText(size, QLatin1String(colour))), name);
        };
        title_ = label(QRect(8, 11, 202, 15), 13, "MessageBoardViewControllerTitle", "title");
        imageLabel(card, QRect(221, 11, 15, 15), Images::skinned(QStringLiteral("%@_icon_jylx_l")));
        type_ = label(QRect(244, 11, 48, 15), 12, "MessageBoardViewControllerType", "typeName");
        imageLabel(card, QRect(8, 43, 15, 15), Images::skinned(QStringLiteral("%@_icon_6")));
        author_ = label(QRect(31, 43, 50, 15), 12, "MessageBoardViewControllerAuthor", "author");
        looks::filledRect(card, QRect(81, 42, 1, 15), skinColour(QStringLiteral("MessageBoardViewControllerSub")));
        plainLabel(card, QRect(92, 43, 25, 15), QStringLiteral("回复"),
                   skinText(12, QStringLiteral("MessageBoardViewControllerFeedBackTitle")));
        count_ = named(
            plainLabel(card, QRect(125, 43, 15, 15), QString(), looks::TextStyle{9, false, Qt::white, Qt::AlignCenter}),
            "count");
        setPatternBackground(count_, Images::skin(QStringLiteral("%@_icon_8")));
        date_ = label(QRect(180, 43, 120, 15), 11, "MessageBoardViewControllerDateTitle", "date");
        dateIcon_ =
            named(imageLabel(card, QRect(157, 43, 15, 15), Images::skinned(QStringLiteral("%@_icon_7"))), "dateIcon");
    }

    // Runs again whenever a cell is reused, so every part that varies with the record must be
    // written here, or the previous record's value would remain.
    void fill(const QJsonObject &record)
    {
        // Compared as text: the mark shows for "0" and is hidden for any other reading of the
        // value.
        unread_->setVisible(JsonReader::text(record.value(QLatin1String("isRead"))) == QLatin1String("0"));
        looks::setShownText(title_, text(record, QStringLiteral("title")));
        looks::setShownText(type_, text(record, QStringLiteral("typeName")));
        looks::setShownText(author_, text(record, QStringLiteral("createName")));
        count_->setText(QString::number(JsonReader::integer(record.value(QLatin1String("count")))));
        // The date keeps its right edge at 292 whatever its length; no
        // more of it than the card's width could show.
        date_->setText(cutToFrame(text(record, QStringLiteral("createDate")), date_->font(), QSize(292, 15)));
        // Measures the text already cut above. A date 100 wide gets x 192, and its icon goes to x
        // 169, which leaves 8 pixels between the 15-wide icon and the text.
        const int width = QFontMetrics(date_->font()).horizontalAdvance(date_->text());
        date_->setGeometry(292 - width, 43, width, 15);
        dateIcon_->move(date_->x() - 23, 43);
    }

private:
    QLabel *unread_, *title_, *type_, *author_, *count_, *date_, *dateIcon_;
};
} // namespace

TableViewCell *messageRow(TableView *table, const QJsonObject &record)
{
    MessageRow *cell = table->reusableCell<MessageRow>();
    cell->fill(record);
    return cell;
}

ui::LoadMoreLooks loadMoreLooks()
{
    ui::LoadMoreLooks looks;
    // The empty-list look starts as the end-of-list look and then gets its own text and frame.
    // This assignment has to come first, as the next lines write through empty.
    looks.empty = looks.end;
    looks.empty->text = QStringLiteral("暂时还没有人投诉哦刷新试试？");
    // The top, 79, equals kRowHeight, so the text begins right at the row's lower edge. If the row
    // height changes, this must change too.
    looks.empty->textFrame = QRect(70, 79, 180, 13);
    looks.clipsToBounds = false; // the empty-list text lies just below the row
    return looks;
}

} // namespace MessageBoardRows
