#pragma once

namespace platform {
class ViewController;
}

// The bar and placement that the notice and board screens share.
namespace InfoChrome {

// The more menu pushed the screen: it stands directly above the more menu
// on its stack. Decided once, when the view is loaded.
bool isPushedFromMoreMenu(const platform::ViewController *screen);

// A list that the more menu pushed gets the back button and the pushed
// screens' background. Tells whether it was.
bool dressForMoreMenu(platform::ViewController &screen);

// A list's height below the bar; 50 points less on a tab root, where the
// tab bar lies over the bottom of the view.
int listHeight(bool leaveTabBar);

} // namespace InfoChrome
