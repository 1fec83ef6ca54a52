/*
 * Funnels launches and page views through report, which appends to an in-memory list and logs the
 * same text. Set the channel before startWithAppKey, since the launch line already prints it.
 */
#include "platform/core/StatsClient.h"

#include "platform/core/Log.h"

namespace platform {

StatsClient &StatsClient::instance()
{
    static StatsClient client;
    return client;
}

void StatsClient::startWithAppKey(const QString &appKey)
{
    appKey_ = appKey;
    report(QStringLiteral("launch"));
}

void StatsClient::beginLogPageView(const QString &name)
{
    report(QStringLiteral("begin:") + name);
}

void StatsClient::endLogPageView(const QString &name)
{
    report(QStringLiteral("end:") + name);
}

void StatsClient::applicationDidEnterBackground(const QDateTime &at)
{
    backgroundSince_ = at;
}

void StatsClient::applicationWillEnterForeground(const QDateTime &at)
{
    // Without a recorded background time nothing is reported. An absence of 29 s is ignored, while
    // 30 s counts as a new launch.
    if (backgroundSince_.isValid() && backgroundSince_.secsTo(at) >= 30)
        report(QStringLiteral("launch"));
    backgroundSince_ = {};
}

void StatsClient::report(const QString &what)
{
    reports_.append(what);
    log(QStringLiteral("stats[%1/%2]: %3").arg(appKey_, channel_, what));
}

} // namespace platform
