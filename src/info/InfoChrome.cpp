/*
 * Tells whether a screen was opened from the more menu and dresses it accordingly, and works out
 * list heights below the bar. The answer comes from the navigation stack, so the screen must
 * already be on it when asked.
 */
#include "info/InfoChrome.h"

#include "account/MoreApplicationViewController.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"

using namespace platform;

namespace InfoChrome {

bool isPushedFromMoreMenu(const ViewController *screen)
{
    const NavigationController *nav = screen->navigationController();
    if (!nav)
        return false;
    const QList<ViewControllerPtr> stack = nav->viewControllers();
    // Starts at 1 because the root has no screen beneath it. In a stack of root, more menu,
    // notices, the notices are found at 2 and the screen at 1 is tested.
    for (int i = 1; i < stack.size(); ++i)
        if (stack.at(i).get() == screen)
            return dynamic_cast<const MoreApplicationViewController *>(stack.at(i - 1).get()) != nullptr;
    return false;
}

bool dressForMoreMenu(ViewController &screen)
{
    if (!isPushedFromMoreMenu(&screen))
        return false;
    chrome::addBackButton(screen);
    setPatternBackground(screen.view(), Images::skin(chrome::kPushedBackground));
    return true;
}

int listHeight(bool leaveTabBar)
{
    return looks::heightBelowBar() - (leaveTabBar ? looks::kTabBarHeight : 0);
}

} // namespace InfoChrome
