/*
 * Imitates a push connection locally by posting notifications through the default notification
 * centre. Set-up must find an application key before the client turns on, and only then is a
 * registered token announced. Set-up and registration are announced from the event loop, whereas a
 * custom message is posted at once.
 */
#include "platform/core/PushClient.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace platform {

const QString PushClient::kNetworkDidSetup = QStringLiteral("PushNetworkDidSetup");
const QString PushClient::kNetworkDidClose = QStringLiteral("PushNetworkDidClose");
const QString PushClient::kNetworkDidRegister = QStringLiteral("PushNetworkDidRegister");
const QString PushClient::kNetworkDidLogin = QStringLiteral("PushNetworkDidLogin");
const QString PushClient::kNetworkDidReceiveMessage = QStringLiteral("PushNetworkDidReceiveMessage");

PushClient &PushClient::instance()
{
    static PushClient client;
    return client;
}

void PushClient::registerForRemoteNotificationTypes(int types)
{
    types_ = types;
}

void PushClient::setupWithOption(const QVariantMap &launchOptions)
{
    Q_UNUSED(launchOptions);
    QFile file(configPath);
    QJsonParseError error{};
    // A file that does not open or parse gives an empty document, whose key reads as an empty
    // string, so both failures end in the same check below.
    const QJsonDocument doc =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    const QString appKey = doc.object().value(QLatin1String("APP_KEY")).toString();
    if (appKey.isEmpty()) {
        log(QStringLiteral("push: no usable configuration in %1; push stays off").arg(configPath));
        return;
    }
    // Set before the post is queued, so observers of the set-up notification already find isOn()
    // true.
    on_ = true;
    // The connection comes up asynchronously, as the real client's would.
    QTimer::singleShot(0, [] { NotificationCenter::defaultCenter().post(kNetworkDidSetup); });
}

void PushClient::registerDeviceToken(const QByteArray &token)
{
    // The token is kept even while the client is off, but set-up does not announce it later: call
    // setupWithOption first if the registration notification is needed.
    token_ = token;
    if (on_)
        QTimer::singleShot(0, [] { NotificationCenter::defaultCenter().post(kNetworkDidRegister); });
}

void PushClient::handleRemoteNotification(const QVariantMap &userInfo)
{
    log(QStringLiteral("push: remote notification %1")
            .arg(QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Compact))));
}

void PushClient::deliverCustomMessage(const QVariantMap &userInfo)
{
    // Does not look at on_, and the observers' handlers have run by the time this returns.
    NotificationCenter::defaultCenter().post(kNetworkDidReceiveMessage, userInfo);
}

} // namespace platform
