#pragma once

// Screen tests of the signed-in client: the application started at its login
// screen with scratch device settings, and a main tab screen opened the way
// an accepted login opens it.

#include "app/MainViewController.h"
#include "app/Screens.h"
#include "platform/CredentialStore.h"
#include "platform/Defaults.h"
#include "platform/Edition.h"
#include "platform/NavigationController.h"
#include "platform/ProgressOverlay.h"
#include "platform/TabBarController.h"
#include "platform/ViewControllerFactory.h"
#include "support/TestServer.h"
#include "ui/AppDelegate.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Stands in for a module screen that this build does not hold.
class StandInScreen : public platform::ViewController {
public:
    StandInScreen() = default;
};

class AppSession {
public:
    // The server listening and named by the edition, durations to zero,
    // every screen registered; module screens missing from the build get
    // stand-ins so every module key makes a tab.
    static bool prepare(TestServer &server)
    {
        if (!server.listen())
            return false;
        platform::Edition::current().setServerBaseURL(server.baseUrl());
        AppDelegate::launchHoldMs = 0;
        platform::NavigationController::transitionDurationMs = 0;
        platform::ProgressOverlay::fadeDurationMs = 0;
        platform::TabBarController::slideDurationMs = 0;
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

    // A new run at the login screen with its own settings; the server
    // forgets what it was told and received.
    void start(TestServer &server)
    {
        server.clear();
        ++run_;
        platform::Defaults::setFilePath(dir_.filePath(QStringLiteral("defaults-%1.ini").arg(run_)));
        platform::CredentialStore::standard().setService(
            QStringLiteral("tarvex-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(run_));
        platform::Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        app.reset();
        app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunching();
    }
    void stop() { app.reset(); }

    // Signs the user in with these module keys and pushes a new main screen.
    std::shared_ptr<MainViewController> openMain(const QStringList &modules,
                                                 std::shared_ptr<UserModel> user = defaultUser())
    {
        QJsonArray list;
        for (const QString &key : modules)
            list.append(QJsonObject{{QStringLiteral("url"), key}});
        app->loginUserModel = std::move(user);
        app->modularArray = list;
        auto main = std::dynamic_pointer_cast<MainViewController>(
            platform::ViewControllerFactory::create(QStringLiteral("MainViewController")));
        app->navigationController->pushViewController(main, false);
        return main;
    }

    static std::shared_ptr<UserModel> defaultUser()
    {
        return std::make_shared<UserModel>(QStringLiteral("1001"), QStringLiteral("学生"), QStringLiteral("张三"),
                                           QStringLiteral("13800000000"), QStringLiteral("1203"),
                                           QStringLiteral("1号楼1203"), QStringLiteral("student"));
    }

    std::unique_ptr<AppDelegate> app;

private:
    QTemporaryDir dir_;
    int run_ = 0;
};

} // namespace testsupport
