#pragma once

#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "ui/UserModel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "ui/StudentModel.h"

// The application delegate: start-up, push wiring, and the signed-in state
// every screen reads, held for the whole run. Nothing is cleared at sign-out.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The application's delegate (the most recently made one).
    static AppDelegate *shared();

    // Start-up; always returns true.
    bool applicationDidFinishLaunching(const QVariantMap &launchOptions = {});

    void applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void applicationDidFailToRegisterForRemoteNotifications(const QString &error);
    void applicationDidReceiveRemoteNotification(const QVariantMap &userInfo);

    void networkDidSetup();
    void networkDidClose();
    void networkDidRegister();
    void networkDidLogin();
    void networkDidReceiveMessage(const QVariantMap &userInfo);
    void tagsAliasCallback(int resultCode, const QStringList &tags, const QString &alias);

    // How long start-up holds the launch on the main thread; tests set 0.
    static int launchHoldMs;
    // What holds it: sleeps on the main thread; a test looks at the screen
    // of the launch instead.
    static std::function<void(int ms)> launchHold;
    // The skin every run uses.
    static inline const QString kSkinName = QStringLiteral("new");

    std::unique_ptr<platform::Window> window;
    // The active skin has one home: platform::Images::skinName().
    static QString skinName() { return platform::Images::skinName(); }
    platform::ViewControllerPtr userLoginViewController;
    platform::ViewControllerPtr welcomeViewController;
    std::shared_ptr<UserModel> loginUserModel;
    std::shared_ptr<StudentModel> studentModel;
    std::shared_ptr<platform::NavigationController> navigationController;
    QJsonArray modularArray;
    QJsonObject permissionDictionary;
    QHash<QString, platform::ViewControllerPtr> moreModularArray;
    QStringList moreModularNameArray;
    platform::ViewControllerPtr mainViewController;

private:
    void holdLaunch();
};
