#pragma once

#include "platform/screens/LauncherGridViewController.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"

#include <memory>

// The main tab screen, opened by an accepted login: the login's module list
// becomes tabs of navigation stacks, the overflow goes to the more menu, and
// a more tab comes last. The bar hides for pushed screens that ask for it.
class MainViewController : public platform::LauncherGridViewController, public platform::NavigationControllerDelegate {
    Q_OBJECT
public:
    MainViewController();

    std::shared_ptr<platform::TabBarController> mainTabBarController;

    void navigationControllerWillShow(platform::NavigationController *nav, platform::ViewController *screen,
                                      bool animated) override;

signals:
    // The more menu's sign-out was confirmed.
    void signOutRequested();

protected:
    void viewDidLoad() override;
};
