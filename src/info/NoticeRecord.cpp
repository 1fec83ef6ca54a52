/*
 * Compares the read flag as text and writes it back as the string "1", so showsUnread and isRead
 * both see a row changed by markRead as read.
 */
#include "info/NoticeRecord.h"

#include "platform/core/JsonReader.h"

namespace NoticeRecord {

bool showsUnread(const QJsonObject &notice)
{
    return platform::JsonReader::text(notice.value(QLatin1String("isRead"))) == QLatin1String("0");
}

bool isRead(const QJsonObject &notice)
{
    return platform::JsonReader::text(notice.value(QLatin1String("isRead"))) == QLatin1String("1");
}

bool markRead(QJsonArray &notices, int row, const QString &noticeId)
{
    if (row < 0 || row >= notices.size())
        return false;
    QJsonObject notice = notices.at(row).toObject();
    // A null id is refused first, since QString treats null and empty as equal and it could match
    // a record without an id.
    if (noticeId.isNull() || platform::JsonReader::text(notice.value(QLatin1String("noticeId"))) != noticeId)
        return false;
    notice.insert(QStringLiteral("isRead"), QStringLiteral("1"));
    // at() and toObject() gave a copy, so the change reaches the array only through replace.
    notices.replace(row, notice);
    return true;
}

} // namespace NoticeRecord
