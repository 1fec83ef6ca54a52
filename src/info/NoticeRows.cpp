/*
 * Builds the cells and heights for the notice list and for the three rows of the notice detail. A
 * list cell makes its labels once and fill then writes the texts of the current notice into them,
 * so it can serve one notice after another. The detail's cells take no table and set up their
 * labels on each call. Heights and cells are computed apart from each other, so the numbers in a
 * height function have to match the frames in the cell it belongs to.
 */
#include "info/NoticeRows.h"

#include "info/InfoRows.h"
#include "info/NoticeRecord.h"
#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/TextView.h"
#include "platform/views/View.h"

#include <QLabel>

using namespace platform;
using InfoRows::named;
using InfoRows::skinColour;
using InfoRows::skinText;
using looks::imageLabel;
using looks::plainLabel;

namespace NoticeRows {
namespace {
// The title's width, font and text are each defined once, because titleRowHeight and titleRow both
// measure with them; a difference would wrap the title differently and give a row that does not
// fit it.
constexpr int kTitleWidth = 300;

QFont detailTitleFont()
{
    return looks::systemFont(16, true);
}
QString field(const QJsonObject &notice, const char *key)
{
    return InfoRows::text(notice, QLatin1String(key));
}
// The detail's title shows whole, as tall as it needs.
QString detailTitle(const QJsonObject &notice)
{
    return InfoRows::tallText(notice, QStringLiteral("noticeTitle"), detailTitleFont(), kTitleWidth);
}

} // namespace

namespace {
// A notice on its card, made once per cell.
class NoticeRow : public InfoRows::ClearRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("noticeCell");

    NoticeRow() : ClearRow(kReuseIdentifier)
    {
        // The card starts at 10 and is 85 high, which fills the 95 of kRowHeight; the gap between
        // two cards is the 10 above the lower one.
        QWidget *card = InfoRows::whiteCard(contentView(), QRect(10, 10, 300, 85));
        card->setObjectName(QStringLiteral("card"));
        title_ = named(plainLabel(card, QRect(8, 11, 170, 13), QString(),
                                  skinText(13, QStringLiteral("NoticeViewControllerTitle"))),
                       "title");
        imageLabel(card, QRect(210, 11, 15, 15), Images::skinned(QStringLiteral("%@_icon_7")));
        date_ = named(plainLabel(card, QRect(233, 11, 80, 15), QString(),
                                 skinText(11, QStringLiteral("NoticeViewControllerDate"))),
                      "date");
        looks::filledRect(card, QRect(8, 34, 284, 1), looks::lineGrey());
        content_ = named(
            plainLabel(
                card, QRect(8, 44, 284, 30), QString(),
                skinText(12, QStringLiteral("NoticeViewControllerContent")).aligned(Qt::AlignLeft | Qt::AlignTop)),
            "content");
        // The text wraps inside a fixed height of 30; a longer one does not make the card grow,
        // since list rows share one height.
        content_->setWordWrap(true);
    }

    // The title is bold while the notice is unread.
    void fill(const QJsonObject &notice)
    {
        // Whatever differs between notices has to be set here, the font included: a reused cell
        // still carries the weight and texts of the notice it showed before.
        title_->setFont(looks::systemFont(13, NoticeRecord::showsUnread(notice)));
        looks::setShownText(title_, field(notice, "noticeTitle"));
        looks::setShownText(date_, field(notice, "date"));
        looks::setShownText(content_, field(notice, "noticeContent"));
    }

private:
    QLabel *title_, *date_, *content_;
};
} // namespace

TableViewCell *noticeRow(TableView *table, const QJsonObject &notice)
{
    NoticeRow *cell = table->reusableCell<NoticeRow>();
    cell->fill(notice);
    return cell;
}

ui::LoadMoreLooks loadMoreLooks()
{
    ui::LoadMoreLooks looks;
    // An empty list takes the look of the list's end as its base and sets its own text and frame
    // on it.
    looks.empty = looks.end;
    looks.empty->text = QStringLiteral("暂时还没有公告哦刷新试试？");
    looks.empty->textFrame = QRect(80, 79, 160, 13);
    return looks;
}

int titleRowHeight(const QJsonObject &notice)
{
    // The 50 is what titleRow puts around the title: 14 above it, 7 down to the badge, 23 for the
    // badge, 5 more and the line of 1. A change to one of these has to be made here too.
    return InfoRows::textHeight(detailTitle(notice), detailTitleFont(), kTitleWidth) + 50;
}

int textRowHeight(bool shown, bool fourInch)
{
    if (!shown)
        return 45;
    // Room for the text view of textRow with 10 above and 10 below it: 350 + 20 or 262 + 20.
    return fourInch ? 370 : 282;
}

QRect badgeFrame(int length, int titleBottom)
{
    // The left edge moves by 12 for each character and the width grows by the same, so the right
    // edge stays at 310, level with the title's. Two characters give x 265 and width 45.
    return QRect(289 - 12 * length, titleBottom + 7, 12 * length + 21, 23);
}

TableViewCell *titleRow(const QJsonObject &notice)
{
    TableViewCell *cell = InfoRows::clearCell(titleRowHeight(notice));
    QWidget *content = cell->contentView();
    const QString title = detailTitle(notice);
    const int titleHeight = InfoRows::textHeight(title, detailTitleFont(), kTitleWidth);
    QLabel *titleLabel =
        plainLabel(content, QRect(10, 14, kTitleWidth, titleHeight), title,
                   skinText(16, QStringLiteral("NoticeDetailViewControllerTitle"), true).aligned(Qt::AlignCenter));
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setWordWrap(true);

    // The badge grows with its name; a name longer than the row can show
    // would make a picture of millions of points.
    const QString typeName =
        cutToFrame(field(notice, "noticeTypeName"), looks::systemFont(12), QSize(looks::kScreenWidth, 23));
    // The length is that of the cut name, so badge and text agree; 14 + titleHeight is the bottom
    // edge of the title label.
    const QRect badgeRect = badgeFrame(int(typeName.size()), 14 + titleHeight);
    QLabel *badge = imageLabel(content, badgeRect, QString());
    badge->setObjectName(QStringLiteral("badge"));
    badge->setPixmap(
        Images::stretched(Images::named(QStringLiteral("ggxx_jj")), badgeRect.size(), QMargins(33, 10, 5, 6)));
    plainLabel(badge, QRect(0, 0, badgeRect.width(), 23), typeName,
               looks::TextStyle{12, false, Qt::white, Qt::AlignCenter})
        ->setObjectName(QStringLiteral("typeName"));
    // The line takes the last point of the row: it lies at titleHeight + 49 in a row titleHeight +
    // 50 high.
    looks::filledRect(content, QRect(10, badgeRect.y() + badgeRect.height() + 5, 300, 1),
                      skinColour(QStringLiteral("NoticeDetailViewControllerSub")));
    return cell;
}

TableViewCell *authorRow(const QJsonObject &notice)
{
    TableViewCell *cell = InfoRows::clearCell(kAuthorRowHeight);
    QWidget *content = cell->contentView();
    // A QRect holds whole numbers only, so the top of 10.5 goes through looks::frame.
    imageLabel(content, looks::frame(10, 10.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_6")));
    plainLabel(content, looks::frame(30, 10.5, 180, 15), field(notice, "author"),
               skinText(12, QStringLiteral("NoticeDetailViewControllerAuthor")))
        ->setObjectName(QStringLiteral("author"));
    imageLabel(content, looks::frame(215, 10.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_7")));
    plainLabel(content, looks::frame(235, 10.5, 80, 15), field(notice, "date"),
               skinText(12, QStringLiteral("NoticeDetailViewControllerDate")))
        ->setObjectName(QStringLiteral("date"));
    // At 35 the line takes the last point of kAuthorRowHeight, which is 36.
    looks::filledRect(content, QRect(10, 35, 300, 1), skinColour(QStringLiteral("NoticeDetailViewControllerSub")));
    return cell;
}

TableViewCell *textRow(const QJsonObject &notice, bool fourInch)
{
    // The cell is built at full height even before the reply has arrived, while heightForRow gives
    // the row 45 until then.
    TableViewCell *cell = InfoRows::clearCell(textRowHeight(true, fourInch));
    auto *text = new TextView(cell->contentView());
    text->setObjectName(QStringLiteral("content"));
    text->setGeometry(10, 10, 300, fourInch ? 350 : 262);
    text->setReadOnly(true);
    text->setFont(looks::systemFont(13));
    looks::setTextColour(text, skinColour(QStringLiteral("NoticeDetailViewControllerContent")));
    // Font and width are read back from the view, so setGeometry and setFont have to come before
    // this.
    text->setPlainText(InfoRows::tallText(notice, QStringLiteral("noticeContent"), text->font(), text->width()));
    return cell;
}

} // namespace NoticeRows
