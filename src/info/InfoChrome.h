#pragma once

class QAbstractButton;

namespace platform {
class ViewController;
}

// The bar and placement that the notice and board screens share.
namespace InfoChrome {

// Shows the screen's bar with the skin's title background: "%@_title_bg_ios7"
// and white titles on system 7 and later, "%@_title_bg" before.
void skinBar(platform::ViewController *screen);

// Puts the "title_back" button and a fixed space of 5 on the left of the
// screen's bar; the caller connects the button.
QAbstractButton *addBackButton(platform::ViewController *screen);

// Pops the screen, animated, if it is still the top of its stack.
void pop(platform::ViewController *screen);

// The more menu pushed the screen: it stands directly above the more menu
// on its stack. Decided once, when the view is loaded.
bool isPushedFromMoreMenu(const platform::ViewController *screen);

// A list's height below the bar; 50 points less on a tab root, where the
// tab bar lies over the bottom of the view.
int listHeight(bool leaveTabBar);

} // namespace InfoChrome
