#pragma once

#include "platform/screens/Keyboard.h"
#include "platform/screens/ViewController.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace platform {

// The 20-point status bar: clock and network activity indicator. Lying over
// the screens (system 7 and later), its text is light over dark content and
// dark over light; before, the bar is black with white text.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent);
    bool activityIndicatorShown() const;
    bool lightContent() const { return light_; }
    QColor textColour() const;
    // What lies under the bar (the root screen), or null.
    std::function<QWidget *()> contentUnder;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void readContentUnder();

    QLabel *activity_;
    bool light_ = false;
    bool readPending_ = false;
};

// The application's one fixed-size window of the emulated screen. On system
// 7 and later the root screen takes the whole screen and the status bar lies
// over its top; before, the root screen starts below the status bar.
class Window : public QWidget {
    Q_OBJECT
public:
    Window();
    ~Window() override;

    void setRootViewController(ViewControllerPtr root);
    ViewController *rootViewController() const { return root_.get(); }
    void makeKeyAndVisible();

    StatusBar *statusBar() const { return statusBar_; }
    Keyboard *keyboard() const { return keyboard_; }
    // Where alerts, toasts and overlays over the whole window go.
    QWidget *overlayParent() { return this; }

    static Window *keyWindow();

protected:
    void resizeEvent(QResizeEvent *) override;
    void childEvent(QChildEvent *) override;

private:
    QRect rootRect() const;
    void stackChrome();

    ViewControllerPtr root_;
    StatusBar *statusBar_;
    Keyboard *keyboard_;
};

} // namespace platform
