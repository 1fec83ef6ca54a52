// The client's start for bench_startup: what main() does, with the launch
// hold at 0, ending when the login screen is first drawn. Argument: the
// settings file to use (bench_startup writes one whose guide has been seen:
// writing it here would time a settings write the client does not make).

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
    AppDelegate::launchHoldMs = 0;
    bench::StartupProbe probe([](QWidget *w) { return w->objectName() == QLatin1String("UserLoginViewController"); });

    platform::Application::instance().followSystemState();
    registerScreens();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
