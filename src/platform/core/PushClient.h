#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace platform {

// Local stand-in of the push-notification client. No push service is
// reachable here: set-up reads the configuration file of the bundle and
// announces its connection through the default notification centre; custom
// messages can be delivered by hand (deliverCustomMessage).
class PushClient {
public:
    // Names of the five notifications the client posts.
    static const QString kNetworkDidSetup;
    static const QString kNetworkDidClose;
    static const QString kNetworkDidRegister;
    static const QString kNetworkDidLogin;
    static const QString kNetworkDidReceiveMessage;

    enum Type { Badge = 1, Sound = 2, Alert = 4 };

    static PushClient &instance();

    void registerForRemoteNotificationTypes(int types);
    // Reads the configuration; a missing or broken file leaves the client off.
    void setupWithOption(const QVariantMap &launchOptions);
    void registerDeviceToken(const QByteArray &token);
    void handleRemoteNotification(const QVariantMap &userInfo);

    // A custom message from the push service, whose "content" the app shows.
    void deliverCustomMessage(const QVariantMap &userInfo);

    bool isOn() const { return on_; }
    int registeredTypes() const { return types_; }
    QByteArray deviceToken() const { return token_; }
    QString configPath = QStringLiteral(":/PushConfig.json");

private:
    bool on_ = false;
    int types_ = 0;
    QByteArray token_;
};

} // namespace platform
