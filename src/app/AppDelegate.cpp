/*
 * Brings the client up and passes the user between its first screens. Start-up shows the launch
 * picture, builds the root stack behind it, holds the picture, and only then tries the automatic
 * login and wires up push. After that, control moves by signals: the guide asks for a login
 * screen, an accepted login pushes a new main tab screen, and a sign-out pops back to the root.
 * Push events arrive through the notification center and end in log lines, the badge or an alert.
 */
#include "app/AppDelegate.h"

#include "account/UserLoginViewController.h"
#include "app/MainViewController.h"
#include "app/WelcomeViewController.h"
#include "net/Edition.h"
#include "platform/core/Application.h"
#include "platform/core/Defaults.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PushClient.h"
#include "platform/core/StatsClient.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWindow>

using namespace platform;
using net::Edition;

int AppDelegate::launchHoldMs = 2000;
std::function<void(int)> AppDelegate::launchHold = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

namespace {
// Swallows the touches and keys of the launch: the user saw only the launch
// picture when they were made.
class InputSwallower : public QObject {
protected:
    // Returning true from a filter on the application stops the event before its receiver sees it.
    // Paint, expose and timer events fall to the default case and go through.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Wheel: return true;
        default: return false;
        }
    }
};
} // namespace

// The platform's launch picture for the screen's height over the whole
// window, under the status bar: the first frame, as the phone shows it from
// the start, while the first screens are built behind it.
void AppDelegate::showLaunchPicture()
{
    const Device &device = Device::current();
    // The window owns the label as its parent; launchPicture_ only watches it and turns null when
    // it is deleted.
    launchPicture_ = new QLabel(window.get());
    launchPicture_->setObjectName(QStringLiteral("launchPicture"));
    launchPicture_->setGeometry(0, 0, device.screenWidth, device.screenHeight);
    launchPicture_->setScaledContents(true);
    launchPicture_->setPixmap(
        Images::named(device.isFourInch() ? QStringLiteral("Default-568h") : QStringLiteral("Default")));
    launchPicture_->show();
    // A new child stacks above its siblings, so the status bar has to be lifted over the picture
    // again.
    window->statusBar()->raise();
    window->makeKeyAndVisible();
    // Excluded input is not thrown away: it stays queued until a later processEvents call without
    // this flag, which is where holdLaunch drops it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void AppDelegate::holdLaunch()
{
    // The root view controller was set after the picture was made, so the picture is put back on
    // top first.
    launchPicture_->raise();
    window->statusBar()->raise();
    // Zero or less skips the sleep and the input filter, so touches already queued are delivered
    // as usual.
    if (launchHoldMs <= 0) {
        QCoreApplication::processEvents(); // the window shows before anything else runs
        delete launchPicture_.data();
        return;
    }
    // A window system maps the window a little later: a paint before it is
    // exposed shows nothing, and the held thread could not paint again.
    QElapsedTimer mapping;
    mapping.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Polls every 5 ms and gives up after one second, so a window that is never exposed delays
    // start-up but cannot block it. Without a window handle the loop ends at once.
    while (window->windowHandle() && !window->windowHandle()->isExposed() && mapping.elapsed() < 1000) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // repaint draws at once, where update would only queue a paint that the held thread could not
    // reach in time.
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    launchHold(launchHoldMs);

    // Input made during the hold is still queued. This pass lets it out while the filter is in
    // place, so a tap on the picture cannot press a button on the screen beneath. The filter is
    // removed before the local object goes out of scope.
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&swallower);
    delete launchPicture_.data();
}

AppDelegate::AppDelegate() = default;

// The screens go before the window that shows them.
AppDelegate::~AppDelegate()
{
    // Left to themselves, members are destroyed in reverse order of declaration, with session
    // last, so screens held by session would outlive the window.
    session.mainViewController.reset();
    session.moreModularArray.clear();
    userLoginViewController.reset();
    welcomeViewController.reset();
    navigationController.reset();
    window.reset();
}

bool AppDelegate::applicationDidFinishLaunching(const QVariantMap &launchOptions)
{
    const Edition &edition = Edition::current();
    StatsClient &stats = StatsClient::instance();
    stats.setChannel(edition.statisticsChannel);
    stats.setCrashReportEnabled(true);
    stats.setLogSendWifiOnly(false);
    stats.startWithAppKey(edition.statisticsAppId);

    window = std::make_unique<Window>();
    showLaunchPicture();

    Defaults &defaults = Defaults::standard();
    ViewControllerPtr first;
    // The flag reads the other way round from its name: true means the guide has already been
    // shown.
    if (defaults.boolForKey(QStringLiteral("firstLaunch"))) {
        userLoginViewController = makeLoginScreen();
        first = userLoginViewController;
    } else {
        welcomeViewController = std::make_shared<WelcomeViewController>();
        connect(welcomeViewController.get(), &WelcomeViewController::loginWanted, this,
                &AppDelegate::openLoginFromGuide);
        first = welcomeViewController;
        // The guide is shown once, whether or not the user finishes it.
        defaults.setBool(QStringLiteral("firstLaunch"), true);
        defaults.synchronize();
    }
    navigationController = std::make_shared<NavigationController>(first);
    window->setRootViewController(navigationController);
    window->makeKeyAndVisible();

    // Needs the window, the picture and the root stack in place, and returns with the picture
    // gone.
    holdLaunch();

    // On the guide's run userLoginViewController is still null here, so no automatic login is
    // tried. Coming after the hold, the login starts with its screen in view.
    if (defaults.boolForKey(QStringLiteral("autoLogin")) && userLoginViewController)
        userLoginViewController->loginButtonClick(nullptr);

    if (!defaults.contains(QStringLiteral("skin")))
        defaults.setString(QStringLiteral("skin"), QStringLiteral("stand"));
    // The skin in use comes from the constant, whatever value the defaults hold.
    Images::setSkinName(kSkinName);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The observers go in before setupWithOption, so a notification posted during the setup
    // already finds them.
    center.addObserver(PushClient::kNetworkDidSetup, this, [this](const Notification &) { networkDidSetup(); });
    center.addObserver(PushClient::kNetworkDidClose, this, [this](const Notification &) { networkDidClose(); });
    center.addObserver(PushClient::kNetworkDidRegister, this, [this](const Notification &) { networkDidRegister(); });
    center.addObserver(PushClient::kNetworkDidLogin, this, [this](const Notification &) { networkDidLogin(); });
    center.addObserver(PushClient::kNetworkDidReceiveMessage, this,
                       [this](const Notification &n) { networkDidReceiveMessage(n.userInfo); });

    PushClient &push = PushClient::instance();
    push.registerForRemoteNotificationTypes(PushClient::Badge | PushClient::Sound | PushClient::Alert);
    push.setupWithOption(launchOptions);
    if (launchOptions.contains(QStringLiteral("remoteNotification")))
        Application::instance().setBadgeNumber(0);
    return true;
}

std::shared_ptr<UserLoginViewController> AppDelegate::makeLoginScreen()
{
    auto login = std::make_shared<UserLoginViewController>();
    // The slot captures a plain pointer: a shared one, stored in the screen's own connection,
    // would keep the screen alive for good.
    UserLoginViewController *screen = login.get();
    connect(screen, &UserLoginViewController::loggedIn, this, [this, screen] { openMain(*screen); });
    return login;
}

// The guide's last page: the login screen above the guide, held by it.
void AppDelegate::openLoginFromGuide()
{
    if (!welcomeViewController)
        return;
    auto login = makeLoginScreen();
    // Kept in the guide and not in this class's userLoginViewController, which stays null for the
    // whole of the guide's run.
    welcomeViewController->userLoginViewController = login;
    navigationController->pushViewController(login, true);
}

// Each accepted login builds a new main tab screen over the login screen.
void AppDelegate::openMain(UserLoginViewController &login)
{
    // A login after a sign-out replaces the main screen kept from the login before it.
    login.mainViewController = showMain(true);
}

std::shared_ptr<MainViewController> AppDelegate::showMain(bool animated)
{
    auto main = std::make_shared<MainViewController>();
    connect(main.get(), &MainViewController::signOutRequested, this, &AppDelegate::signOut);
    // Without a root stack the screen is still returned, just not pushed.
    if (navigationController)
        navigationController->pushViewController(main, animated);
    return main;
}

// Back to the first screen; the signed-in state and the settings stay.
void AppDelegate::signOut()
{
    // The root is whatever start-up chose, so on the guide's run a sign-out lands on the guide and
    // not on the login screen.
    if (navigationController)
        navigationController->popToRootViewControllerAnimated(true);
}

void AppDelegate::applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    PushClient::instance().registerDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotifications(const QString &error)
{
    log(QStringLiteral("did Fail To Register For Remote Notifications With Error: %1").arg(error));
}

void AppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap &userInfo)
{
    Application::instance().setBadgeNumber(0);
    PushClient::instance().handleRemoteNotification(userInfo);
}

void AppDelegate::networkDidSetup()
{
    log(QStringLiteral("已连接"));
}

void AppDelegate::networkDidClose()
{
    log(QStringLiteral("未连接。。。"));
}

void AppDelegate::networkDidRegister()
{
    log(QStringLiteral("已注册"));
}

void AppDelegate::networkDidLogin()
{
    log(QStringLiteral("已登录"));
}

void AppDelegate::networkDidReceiveMessage(const QVariantMap &userInfo)
{
    Application &app = Application::instance();
    // In the background a message only raises the badge, say from 2 to 3, and its text is not
    // shown. In the foreground the badge stays as it is and the content appears in an alert.
    if (!app.isActive()) {
        app.setBadgeNumber(app.badgeNumber() + 1);
        return;
    }
    AlertView::show(userInfo.value(QStringLiteral("content")).toString(), QString(), {QStringLiteral("确定")});
}

void AppDelegate::tagsAliasCallback(int resultCode, const QStringList &tags, const QString &alias)
{
    // Tags and alias are filled in by one two-argument call, so a tag that contains "%3" is not
    // mistaken for the alias's place.
    log(QStringLiteral("rescode: %1, \ntags: %2, \nalias: %3\n")
            .arg(resultCode)
            .arg(tags.join(QStringLiteral(", ")), alias));
}
