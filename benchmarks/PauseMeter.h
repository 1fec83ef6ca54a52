#pragma once

// How long the run loop stands still at most: a tick every 2 ms, and the
// longest gap between ticks, for as long as the meter lives.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace bench {

class PauseMeter {
public:
    PauseMeter()
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = qMax(longest_, sinceTick_.restart()); });
        sinceTick_.start();
        ticker_.start(2);
    }
    void stop() { ticker_.stop(); }
    qint64 longestMs() const { return longest_; }

private:
    QTimer ticker_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

} // namespace bench
