#pragma once

// The one session of every screen test: the loopback server named by the
// edition, every delay the product has for a person set to none, scratch
// device settings and a keyring entry of its own per run, and the ways a
// test puts the client on screen (launched, signed in, or one screen alone).

#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "platform/core/Application.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Defaults.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/http/HttpClient.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"
#include "platform/screens/ViewControllerFactory.h"
#include "platform/screens/Window.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/DropDownDrawer.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/Opener.h"
#include "ui/Session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace testsupport {

// Stands in for a module screen that this build does not hold.
class StandInScreen : public platform::ViewController {
public:
    StandInScreen() = default;
};

// The screen a pushed screen returns to: an order list or the home feed,
// whose refresh flag the test reads.
class OpenerScreen : public platform::ViewController, public ui::Refreshable {
public:
    bool refresh = false;
    void setRefresh(bool r) override { refresh = r; }
};

// Every delay that exists for a person's eye, set to none: the launch hold
// and the animations. Time-outs stay as they are.
inline void zeroDelays()
{
    AppDelegate::launchHoldMs = 0;
    platform::NavigationController::transitionDurationMs = 0;
    platform::Keyboard::slideDurationMs = 0;
    platform::ProgressOverlay::fadeDurationMs = 0;
    platform::TabBarController::slideDurationMs = 0;
    platform::ScrollView::defaultAnimatedScrollMs = 0;
    platform::ScrollView::defaultBounceMs = 0;
    platform::ScrollView::defaultDecelerationMs = 0;
    platform::DropDownDrawer::defaultAnimationMs = 0;
    platform::SegmentedControl::defaultAnimationMs = 0;
    platform::CustomActionSheet::defaultAnimationMs = 0;
    platform::ActionSheetListPicker::defaultAnimationMs = 0;
}

class AppSession {
public:
    // The server listening and named by the edition, delays to none, every
    // screen registered; module screens missing from the build get
    // stand-ins so every module key makes a tab.
    bool prepare(TestServer &server)
    {
        server_ = &server;
        if (!server.listen())
            return false;
        net::Edition::current().setServerBaseURL(server.baseUrl());
        zeroDelays();
        registerScreens();
        using platform::ViewControllerFactory::isRegistered;
        using platform::ViewControllerFactory::registerType;
        for (const char *name : {"StudentRepairViewController", "NoticeViewController", "MessageBoardViewController",
                                 "MoreApplicationViewController", "UserInfoViewController", "WorkBenchViewController",
                                 "IndexViewController", "ShareViewController"})
            if (!isRegistered(QLatin1String(name)))
                registerType<StandInScreen>(QLatin1String(name));
        return true;
    }

    // A new device: its own settings file and keyring entry, the 4-inch
    // screen on system 7.0 (unless nextDevice() said otherwise), the
    // application in front; the server forgets
    // what it was told and received.
    void begin()
    {
        stop();
        server_->clear();
        ++run_;
        platform::Defaults::setFilePath(dir_.filePath(QStringLiteral("defaults-%1.ini").arg(run_)));
        platform::CredentialStore::standard().setService(
            QStringLiteral("tarvex-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(run_));
        platform::Device::current().setKind(nextKind_);
        platform::Device::current().systemVersion = nextSystemVersion_;
        nextKind_ = QStringLiteral("4");
        nextSystemVersion_ = QStringLiteral("7.0");
        platform::Application::instance().setState(platform::Application::State::Active);
        platform::Application::instance().setBadgeNumber(0);
    }

    // The next new device only has this screen and system version.
    void nextDevice(const QString &kind, const QString &systemVersion = QStringLiteral("7.0"))
    {
        nextKind_ = kind;
        nextSystemVersion_ = systemVersion;
    }

    // Starts the application as a new process would on this device, keeping
    // its settings and keyring (once the last run's keyring writes are done).
    void launch(const QVariantMap &launchOptions = {})
    {
        settle(/*transfers=*/false);
        dropApp();
        app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunching(launchOptions);
    }

    // A new device whose guide has been seen: the run opens at the login screen.
    void start()
    {
        begin();
        platform::Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        launch();
    }

    // Lets the transfers and keyring writes still running end, so that none
    // of them lands in the next test, closes the alerts left on screen
    // (those the failed transfers raised too), and drops the application.
    void stop()
    {
        if (server_)
            server_->clear(); // silent connections close: their transfers fail now
        settle(/*transfers=*/true);
        dismissAlerts();
        dropApp();
    }

    // Runs the event loop until the keyring writes (and the transfers) that
    // are under way have ended.
    static void settle(bool transfers)
    {
        const QDeadlineTimer deadline(10000);
        platform::HttpClient &client = platform::HttpClient::instance();
        platform::CredentialStore &credentials = platform::CredentialStore::standard();
        auto busy = [&] {
            return credentials.pendingWrites() > 0 ||
                (transfers && (client.runningCount() > 0 || client.waitingCount() > 0 || client.unreportedCount() > 0));
        };
        while (busy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // What the credential store answers for the key, waited for.
    static QString storedCredential(const QString &key)
    {
        std::optional<QString> answer;
        QObject context;
        platform::CredentialStore::standard().read(key, &context, [&](const QString &value) { answer = value; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000))
            return QStringLiteral("(no answer)");
        return answer.value_or(QStringLiteral("(no answer)"));
    }

    // Signs the user in with these module keys and pushes a new main screen.
    std::shared_ptr<MainViewController> openMain(const QStringList &modules,
                                                 std::shared_ptr<UserModel> user = defaultUser())
    {
        QJsonArray list;
        for (const QString &key : modules)
            list.append(QJsonObject{{QStringLiteral("url"), key}});
        app->session.loginUserModel = std::move(user);
        app->session.modularArray = list;
        return app->showMain(false);
    }

    // The screen alone at the root of a window's stack, for a user signed in
    // without the login screen (a new device, nothing launched).
    std::shared_ptr<platform::NavigationController> showAlone(const platform::ViewControllerPtr &screen,
                                                              std::shared_ptr<UserModel> user = defaultUser())
    {
        begin();
        app = std::make_unique<AppDelegate>();
        app->session.loginUserModel = std::move(user);
        platform::Images::setSkinName(QStringLiteral("new"));
        auto nav = std::make_shared<platform::NavigationController>(screen);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return nav;
    }

    static std::shared_ptr<UserModel> defaultUser()
    {
        return std::make_shared<UserModel>(QStringLiteral("1001"), QStringLiteral("学生"), QStringLiteral("张三"),
                                           QStringLiteral("13800000000"), QStringLiteral("1203"),
                                           QStringLiteral("1号楼1203"), QStringLiteral("student"));
    }

    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<platform::Window> window; // showAlone's window

private:
    void dropApp()
    {
        window.reset();
        app.reset();
    }

    TestServer *server_ = nullptr;
    QString nextKind_ = QStringLiteral("4");
    QString nextSystemVersion_ = QStringLiteral("7.0");
    QTemporaryDir dir_;
    int run_ = 0;
};

} // namespace testsupport
