#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A notice as the server sent it, kept whole: "noticeId", "noticeTitle",
// "isRead", "date", "noticeContent"; the detail adds "author" and
// "noticeTypeName". The list writes its own read marks into its copies.
namespace NoticeRecord {

// The title is bold only when the server says "0": unread.
bool showsUnread(const QJsonObject &notice);
// Read only when the server says "1"; anything else (missing, "2") opens
// as unread, so the detail sends the read mark.
bool isRead(const QJsonObject &notice);

// Writes the read mark into `notices[row]`, but only while that row still
// holds the notice `noticeId`: a refresh while the detail was open may have
// moved or removed it. Returns whether it wrote.
bool markRead(QJsonArray &notices, int row, const QString &noticeId);

} // namespace NoticeRecord
