#pragma once

// A request-module owner that records what it is told, for the tests of
// the request road itself.

#include "net/NetworkModule.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

class RecordingOwner : public net::NetworkModuleDelegate {
public:
    QStringList events; // "begin:TAG", "end:TAG", "error:TAG", in order
    QStringList texts;  // reply texts and error texts, in order
    std::function<void(const QString &)> onEnd;

    void beginPost(net::Tag tag) override { events << QStringLiteral("begin:%1").arg(net::toInt(tag)); }
    void endPost(const QString &text, net::Tag tag) override
    {
        events << QStringLiteral("end:%1").arg(net::toInt(tag));
        texts << text;
        if (onEnd)
            onEnd(text);
    }
    void errorPost(const QString &error, net::Tag tag) override
    {
        events << QStringLiteral("error:%1").arg(net::toInt(tag));
        texts << error;
    }
    int ends() const { return int(events.filter(QStringLiteral("end:")).size()); }
    int errors() const { return int(events.filter(QStringLiteral("error:")).size()); }
    int done() const { return ends() + errors(); }
};

} // namespace testsupport
