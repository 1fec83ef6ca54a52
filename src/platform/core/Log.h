#pragma once

#include <QString>
#include <functional>

namespace platform {

// The one log function of the client. Lines go to stderr; tests may install a
// sink to read them. Callers never pass a password or its hash.
void log(const QString &line);

// Replaces the destination of log lines (an empty function restores stderr).
void setLogSink(std::function<void(const QString &)> sink);

} // namespace platform
