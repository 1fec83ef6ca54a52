#pragma once

// What a started program reports to bench_startup on its standard output:
// when its first window was exposed, when the screen that matters was first
// drawn, and its memory then; times on the machine's monotonic clock.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <functional>

namespace bench {

inline long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The program's code begins: what came before is loading and linking.
inline void reportMainReached()
{
    std::printf("main %lld\n", monotonicNs());
}

// Kilobytes of the "Rss:" and "Private_Dirty:" lines of smaps_rollup: the
// memory only this process wrote (a library's clean pages count as private
// only while no other process maps them, which says nothing of the program).
inline void memoryKiB(long *resident, long *privateKiB)
{
    *resident = *privateKiB = -1;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return;
    long priv = 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const long kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
        if (line.startsWith("Rss:"))
            *resident = kib;
        else if (line.startsWith("Private_Dirty:"))
            priv += kib;
    }
    *privateKiB = priv;
}

class StartupProbe : public QObject {
public:
    // `isTarget` tells the widget whose first drawing ends the run.
    explicit StartupProbe(std::function<bool(QWidget *)> isTarget) : isTarget_(std::move(isTarget))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!windowSeen_ && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(object);
            if (window && window->isExposed()) {
                windowSeen_ = true;
                std::printf("window %lld\n", monotonicNs());
            }
        } else if (!done_ && event->type() == QEvent::Paint && object->isWidgetType() &&
                   isTarget_(static_cast<QWidget *>(object))) {
            done_ = true;
            const long long at = monotonicNs();
            long resident = 0, priv = 0;
            memoryKiB(&resident, &priv);
            std::printf("screen %lld\nrss %ld\nprivate %ld\n", at, resident, priv);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    std::function<bool(QWidget *)> isTarget_;
    bool windowSeen_ = false;
    bool done_ = false;
};

} // namespace bench
