#pragma once

class QAbstractButton;

namespace platform {
class ViewController;
}

// The bar and placement that the notice and board screens share.
namespace InfoChrome {

// Puts the "title_back" button and a fixed space of 5 on the left of the
// screen's bar; the caller connects the button.
QAbstractButton *addBackButton(platform::ViewController *screen);

// The more menu pushed the screen: it stands directly above the more menu
// on its stack. Decided once, when the view is loaded.
bool isPushedFromMoreMenu(const platform::ViewController *screen);

// A list's height below the bar; 50 points less on a tab root, where the
// tab bar lies over the bottom of the view.
int listHeight(bool leaveTabBar);

} // namespace InfoChrome
