#pragma once

#include "platform/core/Log.h"

#include <QString>

namespace net {

// Characters of a reply that a log line holds; a reply may be megabytes.
constexpr qsizetype maxLoggedReplyChars = 4096;

// "%s %d 收到数据:%@": a reply as it arrived (its first few KB), with the
// handler and its line.
inline void logReceived(const char *function, int line, const QString &text)
{
    QString shown = text;
    if (text.size() > maxLoggedReplyChars) {
        qsizetype cut = maxLoggedReplyChars;
        if (text.at(cut - 1).isHighSurrogate())
            --cut; // keep a character whole
        shown = text.left(cut) + QStringLiteral("…(%1 more)").arg(text.size() - cut);
    }
    platform::log(QStringLiteral("%1 %2 收到数据:%3").arg(QLatin1String(function)).arg(line).arg(shown));
}

// "%s Error:%@": a transport failure; the error itself is not logged.
inline void logFailure(const char *function)
{
    platform::log(QStringLiteral("%1 Error:%2").arg(QLatin1String(function), QStringLiteral("连接数据服务器超时")));
}

// "%s %d %@": a request or reply handler's short description.
inline void logStep(const char *function, int line, const QString &what)
{
    platform::log(QStringLiteral("%1 %2 %3").arg(QLatin1String(function)).arg(line).arg(what));
}

} // namespace net
