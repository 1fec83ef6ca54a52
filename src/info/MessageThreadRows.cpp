#include "info/MessageThreadRows.h"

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
using InfoRows::textHeight;
using looks::imageLabel;
using looks::plainLabel;

namespace MessageThreadRows {
namespace {
const looks::TextStyle kPaleText{12, false, rgb(176, 180, 185)};
const looks::TextStyle kTitleText{14, true, Qt::white};

QLabel *wrapped(QLabel *l)
{
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
} // namespace

QString replyAuthor(const QJsonObject &reply, const QString &userId)
{
    const int author = JsonReader::integer(reply.value(QLatin1String("createUserId")));
    if (QString::number(author) == userId)
        return QStringLiteral("我");
    return text(reply, QStringLiteral("createName"));
}

int openingHeight(const QJsonObject &message)
{
    return textHeight(text(message, QStringLiteral("title")), kTitleText.font(), 300) +
        textHeight(text(message, QStringLiteral("content")), kPaleText.font(), 300) + 81;
}

int replyHeight(const QJsonObject &reply)
{
    // Measured a size larger than it is drawn, which leaves room below.
    return textHeight(text(reply, QStringLiteral("content")), looks::systemFont(15), 290) + 49;
}

TableViewCell *openingRow(const QJsonObject &message)
{
    const int height = openingHeight(message);
    TableViewCell *cell = InfoRows::clearCell(height);
    QWidget *content = cell->contentView();
    QLabel *background = imageLabel(content, QRect(0, 0, looks::kScreenWidth, height), QString());
    background->setPixmap(
        Images::stretched(Images::named(QStringLiteral("jy_bg")), background->size(), QMargins(50, 10, 10, 10)));

    const QString title = text(message, QStringLiteral("title"));
    const int titleBottom = 12 + textHeight(title, kTitleText.font(), 300);
    wrapped(plainLabel(content, QRect(10, 12, 300, titleBottom - 12), title, kTitleText))
        ->setObjectName(QStringLiteral("title"));

    const int line1 = titleBottom + 10;
    imageLabel(content, QRect(10, line1, 15, 15), QStringLiteral("icon_jy_1"));
    plainLabel(content, QRect(30, line1, 50, 15), text(message, QStringLiteral("createName")), kPaleText)
        ->setObjectName(QStringLiteral("author"));
    QLabel *date = plainLabel(content, QRect(190, line1, 120, 15), text(message, QStringLiteral("createDate")),
                              kPaleText.aligned(Qt::AlignRight | Qt::AlignVCenter));
    date->setObjectName(QStringLiteral("date"));
    const int width = QFontMetrics(date->font()).horizontalAdvance(date->text());
    date->setGeometry(310 - width, line1, width, 15);
    imageLabel(content, QRect(date->x() - 22, line1, 15, 15), QStringLiteral("icon_jy_2"));

    const int line2 = line1 + 15 + 10;
    imageLabel(content, QRect(10, line2, 15, 15), QStringLiteral("icon_jylx"));
    plainLabel(content, QRect(30, line2, 50, 15), text(message, QStringLiteral("typeName")), kPaleText)
        ->setObjectName(QStringLiteral("typeName"));

    const QString body = text(message, QStringLiteral("content"));
    wrapped(
        plainLabel(content, QRect(10, line2 + 15 + 10, 300, textHeight(body, kPaleText.font(), 290)), body, kPaleText))
        ->setObjectName(QStringLiteral("content"));
    return cell;
}

TableViewCell *replyRow(const QJsonObject &reply, const QString &userId)
{
    TableViewCell *cell = InfoRows::clearCell(replyHeight(reply));
    QWidget *content = cell->contentView();
    plainLabel(content, QRect(15, 12, 100, 13), replyAuthor(reply, userId),
               skinText(13, QStringLiteral("MessageBoardSonViewControllerName")))
        ->setObjectName(QStringLiteral("author"));
    plainLabel(
        content, QRect(120, 12, 180, 13), text(reply, QStringLiteral("createDate")),
        skinText(11, QStringLiteral("MessageBoardSonViewControllerDate")).aligned(Qt::AlignRight | Qt::AlignVCenter))
        ->setObjectName(QStringLiteral("date"));
    const QString body = text(reply, QStringLiteral("content"));
    const looks::TextStyle bodyText = skinText(12, QStringLiteral("MessageBoardSonViewControllerContent"));
    const int bodyHeight = textHeight(body, bodyText.font(), 290);
    wrapped(plainLabel(content, QRect(15, 36, 290, bodyHeight), body, bodyText))
        ->setObjectName(QStringLiteral("content"));
    looks::filledRect(content, QRect(10, 36 + bodyHeight + 12, 300, 1),
                      skinColour(QStringLiteral("MessageBoardSonViewControllerSub")));
    return cell;
}

} // namespace MessageThreadRows
