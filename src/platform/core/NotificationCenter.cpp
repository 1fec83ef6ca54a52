/*
 * Keeps one list of name, observer and handler, and calls the matching handlers directly inside
 * post, in the order they were added. Adding the same observer twice makes two entries.
 */
#include "platform/core/NotificationCenter.h"

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QString &name, QObject *observer, Handler handler)
{
    entries_.append({name, observer, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer)
{
    entries_.removeIf([observer](const Entry &e) { return e.observer == observer; });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    entries_.removeIf([](const Entry &e) { return e.observer.isNull(); });
    const Notification n{name, userInfo};
    // A handler may add or remove observers: work on a copy.
    const QList<Entry> current = entries_;
    // An observer destroyed by an earlier handler reads as null here and is skipped; one added
    // meanwhile waits for the next post.
    for (const Entry &e : current)
        if (e.name == name && e.observer)
            e.handler(n);
}

} // namespace platform
