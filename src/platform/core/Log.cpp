/*
 * Hands each line to the installed sink, or writes it to stderr as UTF-8 when the sink is empty;
 * setLogSink swaps that shared function.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> s;
    return s;
}
} // namespace

void log(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void setLogSink(std::function<void(const QString &)> s)
{
    sink() = std::move(s);
}

} // namespace platform
