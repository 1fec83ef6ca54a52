/*
 * Keeps the application-wide state: foreground or background, badge number, network indicator and
 * opened URLs. Changes of badge and indicator are signalled only when the value differs, and the
 * statistics client hears of moves into and out of the background.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"
#include "platform/core/StatsClient.h"

#include <QGuiApplication>

#include <QDesktopServices>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

int Application::indicatorOffDelayMs = 500;

Application &Application::instance()
{
    static Application app;
    return app;
}

bool Application::installQtTranslations()
{
    static QTranslator *installed = nullptr;
    // Only a success is remembered, so a failed attempt can be repeated.
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        log(QStringLiteral("Application: no Chinese translations of Qt"));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

Application::Application()
{
    indicatorOff_.setSingleShot(true);
    connect(&indicatorOff_, &QTimer::timeout, this, [this] { setIndicator(false); });
}

void Application::setState(State state)
{
    const State previous = state_;
    state_ = state;
    // Moves between Active and Inactive concern neither branch; setting Background twice reports
    // it once.
    if (state == State::Background && previous != State::Background)
        StatsClient::instance().applicationDidEnterBackground();
    else if (previous == State::Background && state != State::Background)
        StatsClient::instance().applicationWillEnterForeground();
}

void Application::followSystemState()
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // The system's hidden and suspended states both count as Background.
        setState(s == Qt::ApplicationActive         ? State::Active
                     : s == Qt::ApplicationInactive ? State::Inactive
                                                    : State::Background);
    });
}

void Application::setBadgeNumber(int badge)
{
    if (badge_ == badge)
        return;
    badge_ = badge;
    emit badgeNumberChanged(badge);
}

void Application::beginNetworkActivity()
{
    ++activeTransfers_;
    // Cancels a pending switch-off: if one transfer ends and the next begins 200 ms later, within
    // the 500 ms delay, the indicator stays on without flickering.
    indicatorOff_.stop();
    setIndicator(true);
}

void Application::endNetworkActivity()
{
    // The first test keeps an unmatched call from taking the count below zero.
    if (activeTransfers_ > 0 && --activeTransfers_ == 0)
        indicatorOff_.start(indicatorOffDelayMs);
}

void Application::setIndicator(bool visible)
{
    if (indicatorVisible_ == visible)
        return;
    indicatorVisible_ = visible;
    emit networkActivityIndicatorChanged(visible);
}

void Application::openURL(const QUrl &url)
{
    lastOpened_ = url;
    log(QStringLiteral("openURL:%1").arg(url.toString()));
    emit urlOpened(url);
    // With this variable set, the URL is still recorded, logged and signalled, but not opened on
    // the desktop.
    if (qEnvironmentVariableIsEmpty("TARVEX_TEST"))
        QDesktopServices::openUrl(url);
}

} // namespace platform
