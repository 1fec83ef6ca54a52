#include "app/Screens.h"

#include "account/UserLoginViewController.h"
#include "app/MainViewController.h"
#include "app/WelcomeViewController.h"
#include "platform/ViewControllerFactory.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairViewController.h"

using platform::ViewControllerFactory::registerType;

void registerScreens()
{
    registerType<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
    registerType<UserLoginViewController>(QStringLiteral("UserLoginViewController"));
    registerType<MainViewController>(QStringLiteral("MainViewController"));
    registerType<StudentRepairViewController>(QStringLiteral("StudentRepairViewController"));
    registerType<RepairDetailViewController>(QStringLiteral("RepairDetailViewController"));
}
