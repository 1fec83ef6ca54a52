#pragma once

#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "ui/Session.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class MainViewController;
class UserLoginViewController;
class WelcomeViewController;

// The application delegate: start-up (the window, the guide or the login
// screen at the root, the launch hold, the automatic login, the push
// wiring) and the hand-offs between the first screens: guide -> login ->
// main tab screen, and sign-out back to the root. It holds the signed-in
// state for the whole run.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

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

    // A new main tab screen from the session's modules, pushed on the root
    // stack.
    std::shared_ptr<MainViewController> showMain(bool animated);

    // Declared first so that it goes last: the screens may read it as they go.
    ui::Session session;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<UserLoginViewController> userLoginViewController; // on runs after the guide's
    std::shared_ptr<WelcomeViewController> welcomeViewController;     // on the guide's run
    // The root stack: the login screen or the guide first.
    std::shared_ptr<platform::NavigationController> navigationController;

private:
    void showLaunchPicture();
    void holdLaunch();
    // A login screen whose accepted login opens the main tab screen.
    std::shared_ptr<UserLoginViewController> makeLoginScreen();
    void openLoginFromGuide();
    void openMain(UserLoginViewController &login);
    void signOut();

    QPointer<QLabel> launchPicture_; // until the launch hold ends
};
