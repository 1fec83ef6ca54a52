#include "info/MessageThreadRows.h"

#include "info/InfoRows.h"
#include "info/MessageBoardRows.h"
#include "platform/Images.h"
#include "platform/JsonReader.h"
#include "platform/TableView.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;
using namespace InfoRows;
using MessageBoardRows::text;

namespace MessageThreadRows {
namespace {
const QColor kPale = rgb(176, 180, 185);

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
    return textHeight(text(message, QStringLiteral("title")), systemFont(14, true), 300)
        + textHeight(text(message, QStringLiteral("content")), systemFont(12), 300) + 81;
}

int replyHeight(const QJsonObject &reply)
{
    // Measured a size larger than it is drawn, which leaves room below.
    return textHeight(text(reply, QStringLiteral("content")), systemFont(15), 290) + 49;
}

TableViewCell *openingRow(const QJsonObject &message)
{
    const int height = openingHeight(message);
    TableViewCell *cell = clearCell(height);
    QWidget *content = cell->contentView();
    QLabel *background = image(content, QRect(0, 0, 320, height), QString());
    background->setPixmap(Images::stretched(Images::named(QStringLiteral("jy_bg")), QSize(320, height),
                                            QMargins(50, 10, 10, 10)));

    const QString title = text(message, QStringLiteral("title"));
    const int titleBottom = 12 + textHeight(title, systemFont(14, true), 300);
    wrapped(label(content, QRect(10, 12, 300, titleBottom - 12), title, systemFont(14, true), Qt::white))
        ->setObjectName(QStringLiteral("title"));

    const int line1 = titleBottom + 10;
    image(content, QRect(10, line1, 15, 15), QStringLiteral("icon_jy_1"));
    label(content, QRect(30, line1, 50, 15), text(message, QStringLiteral("createName")), systemFont(12), kPale)
        ->setObjectName(QStringLiteral("author"));
    QLabel *date = label(content, QRect(190, line1, 120, 15), text(message, QStringLiteral("createDate")),
                         systemFont(12), kPale, Qt::AlignRight | Qt::AlignVCenter);
    date->setObjectName(QStringLiteral("date"));
    const int width = QFontMetrics(date->font()).horizontalAdvance(date->text());
    date->setGeometry(310 - width, line1, width, 15);
    image(content, QRect(date->x() - 22, line1, 15, 15), QStringLiteral("icon_jy_2"));

    const int line2 = line1 + 15 + 10;
    image(content, QRect(10, line2, 15, 15), QStringLiteral("icon_jylx"));
    label(content, QRect(30, line2, 50, 15), text(message, QStringLiteral("typeName")), systemFont(12), kPale)
        ->setObjectName(QStringLiteral("typeName"));

    const QString body = text(message, QStringLiteral("content"));
    wrapped(label(content, QRect(10, line2 + 15 + 10, 300, textHeight(body, systemFont(12), 290)), body,
                  systemFont(12), kPale))
        ->setObjectName(QStringLiteral("content"));
    return cell;
}

TableViewCell *replyRow(const QJsonObject &reply, const QString &userId)
{
    TableViewCell *cell = clearCell(replyHeight(reply));
    QWidget *content = cell->contentView();
    label(content, QRect(15, 12, 100, 13), replyAuthor(reply, userId), systemFont(13),
          skinColour(QStringLiteral("MessageBoardSonViewControllerName")))
        ->setObjectName(QStringLiteral("author"));
    label(content, QRect(120, 12, 180, 13), text(reply, QStringLiteral("createDate")), systemFont(11),
          skinColour(QStringLiteral("MessageBoardSonViewControllerDate")), Qt::AlignRight | Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("date"));
    const QString body = text(reply, QStringLiteral("content"));
    const int bodyHeight = textHeight(body, systemFont(12), 290);
    wrapped(label(content, QRect(15, 36, 290, bodyHeight), body, systemFont(12),
                  skinColour(QStringLiteral("MessageBoardSonViewControllerContent"))))
        ->setObjectName(QStringLiteral("content"));
    line(content, QRect(10, 36 + bodyHeight + 12, 300, 1), skinColour(QStringLiteral("MessageBoardSonViewControllerSub")));
    return cell;
}

TableViewCell *loadMoreRow(bool hasMore)
{
    return InfoRows::loadMoreRow(kMoreRowHeight, hasMore, false);
}

} // namespace MessageThreadRows
