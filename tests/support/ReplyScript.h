#pragma once

// Replies by path that outlive the session's clearing of the server at the
// start of each test: each request takes the next, the last repeats.

#include "support/TestServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>

namespace testsupport {

// A reply envelope holding these records as its "data".
inline QByteArray dataPage(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"data", records}}).toJson(QJsonDocument::Compact);
}

class ReplyScript : public QObject {
public:
    explicit ReplyScript(TestServer &server) : server_(server)
    {
        connect(&server, &TestServer::requestReceived, this, [this](const RecordedRequest &r) {
            QList<ScriptedReply> &queue = replies_[r.path];
            if (queue.isEmpty())
                return;
            server_.setReply(r.path, queue.size() == 1 ? queue.first() : queue.takeFirst());
        });
    }
    void queue(const QString &path, const ScriptedReply &reply) { replies_[path].append(reply); }
    void queue(const QString &path, const QByteArray &json) { queue(path, ScriptedReply::json(json)); }
    // Replaces whatever is still to come for the path.
    void set(const QString &path, const ScriptedReply &reply) { replies_[path] = {reply}; }
    void set(const QString &path, const QByteArray &json) { set(path, ScriptedReply::json(json)); }
    bool has(const QString &path) const { return replies_.contains(path); }
    void clear() { replies_.clear(); }

private:
    TestServer &server_;
    QHash<QString, QList<ScriptedReply>> replies_;
};

} // namespace testsupport
