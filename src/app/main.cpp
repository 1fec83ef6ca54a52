/*
 * Starts the program: reads the command line, applies the emulated device and server to shared
 * objects, registers the screens, and then runs the delegate and the event loop. The order
 * matters, because the delegate builds its first screens from the device settings during start-up.
 */
#include "app/AppDelegate.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "platform/core/Application.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Device.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvex"));
    QApplication::setOrganizationName(QStringLiteral("tarvex"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Campus repair client"));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server-base-url"),
                                    QStringLiteral("Repair server base URL (ends in /RepairServer)."),
                                    QStringLiteral("URL"));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Screen: 4 (320 x 568) or 3.5 (320 x 480)."),
                                    QStringLiteral("4|3.5"), QStringLiteral("4"));
    const QCommandLineOption system(QStringLiteral("system-version"), QStringLiteral("Emulated system version."),
                                    QStringLiteral("V"), QStringLiteral("7.0"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Emulated device model name."),
                                   QStringLiteral("NAME"), QStringLiteral("iPhone"));
    parser.addOptions({server, device, system, model});
    // Help or an unknown option ends the program here, before any window is made.
    parser.process(app);

    platform::Device &d = platform::Device::current();
    d.setKind(parser.value(device));
    d.systemVersion = parser.value(system);
    d.model = parser.value(model);
    // Without the option the edition keeps the server address it already has.
    if (parser.isSet(server))
        net::Edition::current().setServerBaseURL(parser.value(server));

    platform::Application::installQtTranslations();
    platform::Application::instance().followSystemState();
    registerScreens();
    // Declared after app and so destroyed before it: widgets must be gone while QApplication still
    // exists.
    AppDelegate delegate;
    // Returns only after the launch hold, two seconds by default, so the event loop starts once
    // the picture is gone.
    delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    // A password stored or removed just before quitting still lands.
    platform::CredentialStore::standard().finishPendingWrites(3000);
    return status;
}
