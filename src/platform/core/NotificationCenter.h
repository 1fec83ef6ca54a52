#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform {

struct Notification {
    QString name;
    QVariantMap userInfo;
};

// The default notification centre: observers are told of posts by name and
// are forgotten when their QObject is destroyed.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(const QString &name, QObject *observer, Handler handler);
    void removeObserver(QObject *observer);
    void post(const QString &name, const QVariantMap &userInfo = {});

private:
    struct Entry {
        QString name;
        QPointer<QObject> observer;
        Handler handler;
    };
    QList<Entry> entries_;
};

} // namespace platform
