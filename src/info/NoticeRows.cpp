#include "info/NoticeRows.h"

#include "info/InfoRows.h"
#include "info/NoticeRecord.h"
#include "platform/Images.h"
#include "platform/TableView.h"
#include "platform/TextView.h"
#include "platform/View.h"

#include <QLabel>

using namespace platform;
using namespace InfoRows;

namespace NoticeRows {
namespace {
constexpr int kTitleWidth = 300;
const QFont titleFont()
{
    return systemFont(16, true);
}
QString field(const QJsonObject &notice, const char *key)
{
    return NoticeRecord::text(notice, QLatin1String(key));
}
} // namespace

TableViewCell *noticeRow(const QJsonObject &notice)
{
    TableViewCell *cell = clearCell(kRowHeight);
    auto *card = new QWidget(cell->contentView());
    card->setObjectName(QStringLiteral("card"));
    card->setGeometry(10, 10, 300, 85);
    setBackgroundColor(card, Qt::white);

    label(card, QRect(8, 11, 170, 13), field(notice, "noticeTitle"),
          systemFont(13, NoticeRecord::showsUnread(notice)), skinColour(QStringLiteral("NoticeViewControllerTitle")))
        ->setObjectName(QStringLiteral("title"));
    image(card, QRect(210, 11, 15, 15), Images::skinned(QStringLiteral("%@_icon_7")));
    label(card, QRect(233, 11, 80, 15), field(notice, "date"), systemFont(11),
          skinColour(QStringLiteral("NoticeViewControllerDate")))
        ->setObjectName(QStringLiteral("date"));
    line(card, QRect(8, 34, 284, 1), rgb(216, 216, 216));
    QLabel *content = label(card, QRect(8, 44, 284, 30), field(notice, "noticeContent"), systemFont(12),
                            skinColour(QStringLiteral("NoticeViewControllerContent")), Qt::AlignLeft | Qt::AlignTop);
    content->setObjectName(QStringLiteral("content"));
    content->setWordWrap(true);
    return cell;
}

TableViewCell *loadMoreRow(bool hasMore, bool empty)
{
    return InfoRows::loadMoreRow(kRowHeight, hasMore, empty, QStringLiteral("暂时还没有公告哦刷新试试？"),
                                 QRect(80, 79, 160, 13));
}

int titleRowHeight(const QJsonObject &notice)
{
    return textHeight(field(notice, "noticeTitle"), titleFont(), kTitleWidth) + 50;
}

int textRowHeight(bool shown, bool fourInch)
{
    if (!shown)
        return 45;
    return fourInch ? 370 : 282;
}

QRect badgeFrame(int length, int titleBottom)
{
    return QRect(289 - 12 * length, titleBottom + 7, 12 * length + 21, 23);
}

TableViewCell *titleRow(const QJsonObject &notice)
{
    TableViewCell *cell = clearCell(titleRowHeight(notice));
    QWidget *content = cell->contentView();
    const QString title = field(notice, "noticeTitle");
    QLabel *titleLabel = label(content, QRect(10, 14, kTitleWidth, textHeight(title, titleFont(), kTitleWidth)),
                               title, titleFont(), skinColour(QStringLiteral("NoticeDetailViewControllerTitle")),
                               Qt::AlignCenter);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setWordWrap(true);

    const QString typeName = field(notice, "noticeTypeName");
    const QRect badgeRect = badgeFrame(int(typeName.size()), titleLabel->geometry().bottom() + 1);
    QLabel *badge = image(content, badgeRect, QString());
    badge->setObjectName(QStringLiteral("badge"));
    badge->setPixmap(Images::stretched(Images::named(QStringLiteral("ggxx_jj")), badgeRect.size(),
                                       QMargins(33, 10, 5, 6)));
    label(badge, QRect(0, 0, badgeRect.width(), 23), typeName, systemFont(12), Qt::white, Qt::AlignCenter)
        ->setObjectName(QStringLiteral("typeName"));
    line(content, QRect(10, badgeRect.bottom() + 1 + 5, 300, 1),
         skinColour(QStringLiteral("NoticeDetailViewControllerSub")));
    return cell;
}

TableViewCell *authorRow(const QJsonObject &notice)
{
    TableViewCell *cell = clearCell(kAuthorRowHeight);
    QWidget *content = cell->contentView();
    image(content, QRectF(10, 10.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_6")));
    label(content, QRectF(30, 10.5, 180, 15).toRect(), field(notice, "author"), systemFont(12),
          skinColour(QStringLiteral("NoticeDetailViewControllerAuthor")))
        ->setObjectName(QStringLiteral("author"));
    image(content, QRectF(215, 10.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_7")));
    label(content, QRectF(235, 10.5, 80, 15).toRect(), field(notice, "date"), systemFont(12),
          skinColour(QStringLiteral("NoticeDetailViewControllerDate")))
        ->setObjectName(QStringLiteral("date"));
    line(content, QRect(10, 35, 300, 1), skinColour(QStringLiteral("NoticeDetailViewControllerSub")));
    return cell;
}

TableViewCell *textRow(const QJsonObject &notice, bool fourInch)
{
    TableViewCell *cell = clearCell(textRowHeight(true, fourInch));
    auto *text = new TextView(cell->contentView());
    text->setObjectName(QStringLiteral("content"));
    text->setGeometry(10, 10, 300, fourInch ? 350 : 262);
    text->setReadOnly(true);
    text->setFont(systemFont(13));
    QPalette p = text->palette();
    p.setColor(QPalette::Text, skinColour(QStringLiteral("NoticeDetailViewControllerContent")));
    text->setPalette(p);
    text->setPlainText(field(notice, "noticeContent"));
    return cell;
}

} // namespace NoticeRows
