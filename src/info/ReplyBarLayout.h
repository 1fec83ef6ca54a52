#pragma once

#include <QRect>

namespace platform {
struct Device;
}

// The message thread's list and the reply bar below it. While the reply
// field is edited the keyboard covers the bottom of the screen, so a tall
// list gives up the keyboard's height and the bar rides above the keyboard.
class ReplyBarLayout {
public:
    static constexpr int kBarHeight = 50;
    // A list this tall or shorter is taken to have made room already.
    static constexpr int kTallList = 350;

    explicit ReplyBarLayout(const platform::Device &device);

    // The keyboard's height on this system.
    int keyboardHeight() const { return lift_; }
    QRect listFrame() const { return QRect(0, 0, 320, listHeight_); }
    QRect barFrame() const { return QRect(0, barY_, 320, kBarHeight); }

    void beginEditing();
    void endEditing();

private:
    int lift_;
    int listHeight_;
    int barY_;
};
