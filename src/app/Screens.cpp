/*
 * Fills the screen factory with the eight classes that can stand behind a server module.
 * MainViewController creates them by the same strings from its kModules table, so each name must
 * match there letter for letter, or that module gets no screen.
 */
#include "app/Screens.h"

#include "account/MoreApplicationViewController.h"
#include "account/UserInfoViewController.h"
#include "info/IndexViewController.h"
#include "info/MessageBoardViewController.h"
#include "info/NoticeViewController.h"
#include "info/ShareViewController.h"
#include "platform/screens/ViewControllerFactory.h"
#include "repair/StudentRepairViewController.h"
#include "repair/WorkBenchViewController.h"

using platform::ViewControllerFactory::registerType;

// Has to run before the main tab screen loads. A new module needs a line here and a row in
// kModules.
void registerScreens()
{
    registerType<IndexViewController>(QStringLiteral("IndexViewController"));
    registerType<MessageBoardViewController>(QStringLiteral("MessageBoardViewController"));
    registerType<MoreApplicationViewController>(QStringLiteral("MoreApplicationViewController"));
    registerType<NoticeViewController>(QStringLiteral("NoticeViewController"));
    registerType<ShareViewController>(QStringLiteral("ShareViewController"));
    registerType<StudentRepairViewController>(QStringLiteral("StudentRepairViewController"));
    registerType<UserInfoViewController>(QStringLiteral("UserInfoViewController"));
    registerType<WorkBenchViewController>(QStringLiteral("WorkBenchViewController"));
}
