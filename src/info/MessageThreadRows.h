#pragma once

#include <QJsonObject>
#include <QString>

// What the thread's rows show that does not depend on views.
namespace MessageThreadRows {

constexpr int kMoreRowHeight = 80;

// A reply's author line: "我" when the reply's "createUserId" (number or
// decimal text) is the signed-in user's id, else its "createName".
QString replyAuthor(const QJsonObject &reply, const QString &userId);

} // namespace MessageThreadRows
