#include "app/MainViewController.h"

#include "account/MoreApplicationViewController.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/ViewControllerFactory.h"
#include "ui/Session.h"

using namespace platform;

namespace {
const QString kMore = QStringLiteral("more");

// Module key -> screen class and tab image stem, in the order the screens
// are made.
struct Module {
    const char *key;
    const char *screen;
    const char *image;
};
constexpr Module kModules[] = {
    {"applicant_repair_all", "StudentRepairViewController", "bot_repair"},
    {"notice", "NoticeViewController", "bot_notice"},
    {"complain", "MessageBoardViewController", "bot_complain"},
    {"more", "MoreApplicationViewController", "bot_more"},
    {"person_info", "UserInfoViewController", "bot_person"},
    {"workbench", "WorkBenchViewController", "bot_work"},
    {"index_message", "IndexViewController", "bot_index"},
    {"share", "ShareViewController", "bot_share"},
};

TabImageSet imageSet(const QString &skin, const char *stem)
{
    const QString normal = QStringLiteral("%1_%2").arg(skin, QLatin1String(stem));
    const QString focused = normal + QStringLiteral("_foc");
    return {{TabImageKey::Default, normal}, {TabImageKey::Highlighted, focused}, {TabImageKey::Selected, focused}};
}
} // namespace

MainViewController::MainViewController()
{
    setReportsPageViews(false);
}

void MainViewController::viewDidLoad()
{
    LauncherGridViewController::viewDidLoad();
    ui::Session *session = ui::Session::current();
    if (!session)
        return;
    session->moreModularArray.clear();
    session->moreModularNameArray.clear();

    // All eight screens, whatever the list holds; a class that is not
    // registered (not built into this client) makes no screen.
    QHash<QString, TabImageSet> images;
    for (const Module &m : kModules) {
        const QString key = QLatin1String(m.key);
        if (ViewControllerPtr screen = ViewControllerFactory::create(QLatin1String(m.screen)))
            appControllers.insert(key, screen);
        images.insert(key, imageSet(Images::skinName(), m.image));
    }

    QList<TabBarController::StackPtr> stacks;
    QList<TabImageSet> tabImages;
    auto addTab = [&](const ViewControllerPtr &root, const QString &key) {
        auto stack = std::make_shared<NavigationController>(root);
        stack->setDelegate(this);
        stacks.append(stack);
        tabImages.append(images.value(key));
    };

    const QJsonArray &modules = session->modularArray;
    log(QString::number(modules.size()));
    QSet<QString> tabKeys;
    int tabPlaces = 0; // tabs made, and repeats that would have made one
    for (const QJsonValue &module : modules) {
        const QString key = module.toObject().value(QLatin1String("url")).toString();
        log(key);
        const ViewControllerPtr screen = appControllers.value(key);
        // "more" is always the last tab already: skipped like an unknown key.
        if (!screen || key == kMore)
            continue;
        if (modules.size() > 3 && tabPlaces == 3) {
            session->moreModularArray.insert(key, screen);
            session->moreModularNameArray.append(key);
            continue;
        }
        ++tabPlaces;
        // One screen cannot sit in two stacks: a repeat makes no second tab,
        // but it keeps its place so the keys after it land where they would.
        if (tabKeys.contains(key))
            continue;
        tabKeys.insert(key);
        addTab(screen, key);
    }
    log(QString::number(session->moreModularArray.size()));
    log(QString::number(session->moreModularNameArray.size()));

    // On system 7 and later a stack's bar shows white titles from the start;
    // asking for the bar here would load the more screen before it is shown.
    if (const ViewControllerPtr more = appControllers.value(kMore)) {
        addTab(more, kMore);
        if (auto *menu = qobject_cast<MoreApplicationViewController *>(more.get()))
            connect(menu, &MoreApplicationViewController::signOutConfirmed, this,
                    &MainViewController::signOutRequested);
    }
    log(QString::number(stacks.size()));
    log(QString::number(tabImages.size()));

    mainTabBarController = std::make_shared<TabBarController>(stacks, tabImages);
    TabBar *bar = mainTabBarController->tabBar();
    bar->setTransparent(true);
    bar->setBackgroundImage(Images::skin(QStringLiteral("%@_bot_bg")));
    setContentViewController(mainTabBarController);

    session->mainViewController = weak_from_this().lock();
}

void MainViewController::navigationControllerWillShow(NavigationController *, ViewController *screen, bool)
{
    if (mainTabBarController && screen)
        mainTabBarController->hidesTabBar(screen->hidesBottomBarWhenPushed(), true);
}
