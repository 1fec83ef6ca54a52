#pragma once

#include "platform/http/ReplyPreparation.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

namespace net {

// A reply body as its owner gets it, decoded once, and parsed once on a
// worker thread when it is large so that the window does not stall on it;
// a small one is parsed by its owner, if it reads it at all.
struct PreparedReply : platform::ReplyPreparation {
    QString text;                    // null when the body is not valid UTF-8
    bool parsed = false;             // value and parseError hold the JSON reader's answer
    std::optional<QJsonValue> value; // the JSON, nothing when the text is not JSON
    QString parseError;              // the reader's log line when it is not

    // Safe on any thread.
    static std::shared_ptr<const PreparedReply> from(const QByteArray &body);
    static std::shared_ptr<const PreparedReply> decoded(const QByteArray &body);

    // The reply whose text is being handed to an owner; null otherwise.
    static const PreparedReply *beingHanded();
    // Marks `reply` as being handed over for the scope's lifetime.
    class Handing {
    public:
        explicit Handing(const PreparedReply *reply);
        ~Handing();
        Handing(const Handing &) = delete;
        Handing &operator=(const Handing &) = delete;

    private:
        const PreparedReply *outer_;
    };
};

} // namespace net
