#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace platform {

// Runs `work` on a thread of `pool` and hands its result to `done` on the
// main thread, unless `context` has gone by then.
template <typename Work, typename Done>
void runInBackground(QThreadPool *pool, QObject *context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    pool->start([guard = std::move(guard), work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        // Back through the application object, which outlives every context:
        // the context itself may be gone before the call runs.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard = std::move(guard), done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
