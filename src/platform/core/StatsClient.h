#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// Local stand-in of the usage-statistics client: no statistics service is
// reachable, so reports are logged and kept in memory.
class StatsClient {
public:
    static StatsClient &instance();

    void setChannel(const QString &channel) { channel_ = channel; }
    void setCrashReportEnabled(bool enabled) { crashReports_ = enabled; }
    void setLogSendWifiOnly(bool wifiOnly) { wifiOnly_ = wifiOnly; }
    // Sends the launch report; later reports go out on return to the
    // foreground after at least 30 s away.
    void startWithAppKey(const QString &appKey);

    void beginLogPageView(const QString &name);
    void endLogPageView(const QString &name);

    void applicationDidEnterBackground(const QDateTime &at = QDateTime::currentDateTime());
    void applicationWillEnterForeground(const QDateTime &at = QDateTime::currentDateTime());

    QString appKey() const { return appKey_; }
    QString channel() const { return channel_; }
    // What was reported, oldest first ("launch", "begin:NAME", "end:NAME").
    const QStringList &reports() const { return reports_; }
    void clearReports() { reports_.clear(); }

private:
    void report(const QString &what);

    QString appKey_;
    QString channel_;
    bool crashReports_ = false;
    bool wifiOnly_ = true;
    QDateTime backgroundSince_;
    QStringList reports_;
};

} // namespace platform
