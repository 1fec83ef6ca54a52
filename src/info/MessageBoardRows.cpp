#include "info/MessageBoardRows.h"

#include "info/InfoRows.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;
using InfoRows::skinColour;
using InfoRows::skinText;
using InfoRows::text;
using looks::imageLabel;
using looks::plainLabel;

namespace MessageBoardRows {

TableViewCell *messageRow(const QJsonObject &record)
{
    TableViewCell *cell = InfoRows::clearCell(kRowHeight);
    QWidget *content = cell->contentView();
    // Under the card, so that only its left edge shows.
    if (JsonReader::text(record.value(QLatin1String("isRead"))) == QLatin1String("0"))
        imageLabel(content, QRect(5, 28, 24, 24), QStringLiteral("unread"))
            ->setObjectName(QStringLiteral("unreadMark"));
    auto *card = new QWidget(content);
    card->setGeometry(10, 10, 300, 69);
    setBackgroundColor(card, Qt::white);

    plainLabel(card, QRect(8, 11, 202, 15), text(record, QStringLiteral("title")),
               skinText(13, QStringLiteral("MessageBoardViewControllerTitle")))
        ->setObjectName(QStringLiteral("title"));
    imageLabel(card, QRect(221, 11, 15, 15), Images::skinned(QStringLiteral("%@_icon_jylx_l")));
    plainLabel(card, QRect(244, 11, 48, 15), text(record, QStringLiteral("typeName")),
               skinText(12, QStringLiteral("MessageBoardViewControllerType")))
        ->setObjectName(QStringLiteral("typeName"));
    imageLabel(card, QRect(8, 43, 15, 15), Images::skinned(QStringLiteral("%@_icon_6")));
    plainLabel(card, QRect(31, 43, 50, 15), text(record, QStringLiteral("createName")),
               skinText(12, QStringLiteral("MessageBoardViewControllerAuthor")))
        ->setObjectName(QStringLiteral("author"));
    looks::filledRect(card, QRect(81, 42, 1, 15), skinColour(QStringLiteral("MessageBoardViewControllerSub")));
    plainLabel(card, QRect(92, 43, 25, 15), QStringLiteral("回复"),
               skinText(12, QStringLiteral("MessageBoardViewControllerFeedBackTitle")));
    QLabel *count = plainLabel(card, QRect(125, 43, 15, 15),
                               QString::number(JsonReader::integer(record.value(QLatin1String("count")))),
                               looks::TextStyle{9, false, Qt::white, Qt::AlignCenter});
    count->setObjectName(QStringLiteral("count"));
    setPatternBackground(count, Images::skin(QStringLiteral("%@_icon_8")));

    // The date keeps its right edge at 292 whatever its length.
    QLabel *date = plainLabel(card, QRect(180, 43, 120, 15), text(record, QStringLiteral("createDate")),
                              skinText(11, QStringLiteral("MessageBoardViewControllerDateTitle")));
    date->setObjectName(QStringLiteral("date"));
    const int width = QFontMetrics(date->font()).horizontalAdvance(date->text());
    date->setGeometry(292 - width, 43, width, 15);
    imageLabel(card, QRect(date->x() - 23, 43, 15, 15), Images::skinned(QStringLiteral("%@_icon_7")))
        ->setObjectName(QStringLiteral("dateIcon"));
    return cell;
}

ui::LoadMoreLooks loadMoreLooks()
{
    ui::LoadMoreLooks looks;
    looks.empty = looks.end;
    looks.empty->text = QStringLiteral("暂时还没有人投诉哦刷新试试？");
    looks.empty->textFrame = QRect(70, 79, 180, 13);
    looks.clipsToBounds = false; // the empty-list text lies just below the row
    return looks;
}

} // namespace MessageBoardRows
