#include "app/Screens.h"

#include "account/MoreApplicationViewController.h"
#include "account/PasswordFormViewController.h"
#include "account/PhoneFormViewController.h"
#include "account/UserInfoViewController.h"
#include "account/UserLoginViewController.h"
#include "app/MainViewController.h"
#include "app/WelcomeViewController.h"
#include "info/IndexViewController.h"
#include "info/MessageBoardViewController.h"
#include "info/NoticeViewController.h"
#include "info/ShareViewController.h"
#include "platform/screens/ViewControllerFactory.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairViewController.h"
#include "repair/WorkBenchViewController.h"

using platform::ViewControllerFactory::registerType;

void registerScreens()
{
    registerType<IndexViewController>(QStringLiteral("IndexViewController"));
    registerType<MainViewController>(QStringLiteral("MainViewController"));
    registerType<MessageBoardViewController>(QStringLiteral("MessageBoardViewController"));
    registerType<MoreApplicationViewController>(QStringLiteral("MoreApplicationViewController"));
    registerType<NoticeViewController>(QStringLiteral("NoticeViewController"));
    registerType<PasswordFormViewController>(QStringLiteral("PasswordFormViewController"));
    registerType<PhoneFormViewController>(QStringLiteral("PhoneFormViewController"));
    registerType<RepairDetailViewController>(QStringLiteral("RepairDetailViewController"));
    registerType<ShareViewController>(QStringLiteral("ShareViewController"));
    registerType<StudentRepairViewController>(QStringLiteral("StudentRepairViewController"));
    registerType<UserInfoViewController>(QStringLiteral("UserInfoViewController"));
    registerType<UserLoginViewController>(QStringLiteral("UserLoginViewController"));
    registerType<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
    registerType<WorkBenchViewController>(QStringLiteral("WorkBenchViewController"));
}
