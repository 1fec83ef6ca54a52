#include "info/MessageThreadRows.h"

#include "platform/JsonReader.h"

namespace MessageThreadRows {

QString replyAuthor(const QJsonObject &reply, const QString &userId)
{
    const int author = platform::JsonReader::integer(reply.value(QLatin1String("createUserId")));
    if (QString::number(author) == userId)
        return QStringLiteral("我");
    const QString name = platform::JsonReader::text(reply.value(QLatin1String("createName")));
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace MessageThreadRows
