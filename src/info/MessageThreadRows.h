#pragma once

#include <QJsonObject>
#include <QString>

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The rows of a message thread: the opening message on its own card, then
// the replies, then the load-more row.
namespace MessageThreadRows {

constexpr int kMoreRowHeight = 80;
constexpr int kReplyRowEstimate = 67; // a reply of one line

// A reply's author line: "我" when the reply's "createUserId" (number or
// decimal text) is the signed-in user's id, else its "createName".
QString replyAuthor(const QJsonObject &reply, const QString &userId);

int openingHeight(const QJsonObject &message);
int replyHeight(const QJsonObject &reply);

// In a reused row of the table where there is one.
platform::TableViewCell *openingRow(platform::TableView *table, const QJsonObject &message);
platform::TableViewCell *replyRow(platform::TableView *table, const QJsonObject &reply, const QString &userId);

} // namespace MessageThreadRows
