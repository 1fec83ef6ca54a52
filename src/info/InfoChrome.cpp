#include "info/InfoChrome.h"

#include "account/MoreApplicationViewController.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "ui/Looks.h"

using namespace platform;

namespace InfoChrome {

QAbstractButton *addBackButton(ViewController *screen)
{
    auto *back = new ImageBarButton(QStringLiteral("title_back"));
    back->setObjectName(QStringLiteral("backButton"));
    screen->navigationItem().leftItems = {BarButtonItem::custom(back), BarButtonItem::fixedSpace(5)};
    screen->updateNavigationItem();
    return back;
}

bool isPushedFromMoreMenu(const ViewController *screen)
{
    const NavigationController *nav = screen->navigationController();
    if (!nav)
        return false;
    const QList<ViewControllerPtr> stack = nav->viewControllers();
    for (int i = 1; i < stack.size(); ++i)
        if (stack.at(i).get() == screen)
            return dynamic_cast<const MoreApplicationViewController *>(stack.at(i - 1).get()) != nullptr;
    return false;
}

int listHeight(bool leaveTabBar)
{
    return looks::heightBelowBar() - (leaveTabBar ? looks::kTabBarHeight : 0);
}

} // namespace InfoChrome
