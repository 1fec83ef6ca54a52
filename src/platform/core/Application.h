#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>

namespace platform {

// Application-wide state the phone platform keeps: active state, icon badge,
// the network activity indicator and URL opening.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };

    static Application &instance();

    State state() const { return state_; }
    // Going to the background and back is told to the statistics client.
    void setState(State state);
    // Follows the desktop's application state (focus, minimising).
    void followSystemState();
    bool isActive() const { return state_ == State::Active; }

    int badgeNumber() const { return badge_; }
    void setBadgeNumber(int badge);

    // Transfers call begin/end; the indicator is on while any runs and goes
    // off 0.5 s after the last one ends.
    void beginNetworkActivity();
    void endNetworkActivity();
    bool networkActivityIndicatorVisible() const { return indicatorVisible_; }
    static int indicatorOffDelayMs; // 500; tests may shorten it

    // Qt's own texts (dialogs, standard buttons) in the client's language,
    // Chinese, from the system's Qt translations; false when they are not
    // installed, and Qt's texts stay English.
    static bool installQtTranslations();

    // "tel:" links and update addresses; recorded and handed to the desktop.
    void openURL(const QUrl &url);
    QUrl lastOpenedURL() const { return lastOpened_; }

signals:
    void badgeNumberChanged(int badge);
    void networkActivityIndicatorChanged(bool visible);
    void urlOpened(const QUrl &url);

private:
    Application();
    void setIndicator(bool visible);

    State state_ = State::Active;
    int badge_ = 0;
    int activeTransfers_ = 0;
    bool indicatorVisible_ = false;
    QTimer indicatorOff_;
    QUrl lastOpened_;
};

} // namespace platform
