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
#include "repair/WorkBenchViewController.h"
#include "platform/ViewControllerFactory.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairViewController.h"

using platform::ViewControllerFactory::registerType;

void registerScreens()
{
    registerType<MoreApplicationViewController>(QStringLiteral("MoreApplicationViewController"));
    registerType<UserInfoViewController>(QStringLiteral("UserInfoViewController"));
    registerType<PhoneFormViewController>(QStringLiteral("PhoneFormViewController"));
    registerType<PasswordFormViewController>(QStringLiteral("PasswordFormViewController"));
    registerType<NoticeViewController>(QStringLiteral("NoticeViewController"));
    registerType<MessageBoardViewController>(QStringLiteral("MessageBoardViewController"));
    registerType<IndexViewController>(QStringLiteral("IndexViewController"));
    registerType<ShareViewController>(QStringLiteral("ShareViewController"));
    registerType<WorkBenchViewController>(QStringLiteral("WorkBenchViewController"));
    registerType<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
    registerType<UserLoginViewController>(QStringLiteral("UserLoginViewController"));
    registerType<MainViewController>(QStringLiteral("MainViewController"));
    registerType<StudentRepairViewController>(QStringLiteral("StudentRepairViewController"));
    registerType<RepairDetailViewController>(QStringLiteral("RepairDetailViewController"));
}
