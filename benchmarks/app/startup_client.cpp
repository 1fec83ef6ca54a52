// The client's start for bench_startup: what main() does, with the launch
// hold at 0, on a device whose guide has been seen, ending when the login
// screen is first drawn. Argument: the settings file to use.

#include "StartupProbe.h"
#include "app/AppDelegate.h"
#include "app/Screens.h"
#include "platform/core/Application.h"
#include "platform/core/Defaults.h"

int main(int argc, char *argv[])
{
    bench::reportMainReached();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvex"));
    QApplication::setOrganizationName(QStringLiteral("tarvex"));
    if (argc > 1)
        platform::Defaults::setFilePath(QString::fromLocal8Bit(argv[1]));
    platform::Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
    AppDelegate::launchHoldMs = 0;
    bench::StartupProbe probe([](QWidget *w) { return w->objectName() == QLatin1String("UserLoginViewController"); });

    platform::Application::instance().followSystemState();
    registerScreens();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
