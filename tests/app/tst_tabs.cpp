// The main tab screen built from the login's module list, the tab bar, and
// the bar hiding for pushed screens.

#include "account/UserLoginViewController.h"
#include "net/Edition.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

using namespace platform;
using testsupport::frameIn;
using testsupport::tap;

namespace {
// Drives the application through its main tab screen and checks which tabs a module list produces,
// where their buttons sit and when the bar slides away. The server, session and log recorder are
// shared by the tests, and init() and cleanup() start and stop the session around each one. One
// test signs in through the login form, while the others hand a module list straight to
// session.openMain(). The outcome is read from the tab bar, from the stacks through rootKeys(),
// and from the more tables in the application's session.
const QString kLogin = testsupport::pathOf(net::Tag::Login);

// A pushed screen that asks for the tab bar to go away.
class PushedScreen : public ViewController {
public:
    // The flag is set during construction, so it is already in place when a navigation controller
    // takes the screen in a push.
    explicit PushedScreen(bool hidesBar) { setHidesBottomBarWhenPushed(hidesBar); }
};
} // namespace

class TabsTest : public QObject {
    Q_OBJECT

private:
    // Declared ahead of the session that is prepared with it: members are destroyed in reverse
    // order, so the server outlives the session.
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;

    AppDelegate *app() const { return session.app.get(); }
    QWidget *window() const { return app()->window.get(); }
    TabBarController *tabs(const std::shared_ptr<MainViewController> &main) const
    {
        return main->mainTabBarController.get();
    }
    // Looks up each stack's bottom screen backwards, from controller to key, in tab order. A
    // controller missing from the table yields an empty string, so the comparison fails instead of
    // passing over it.
    QStringList rootKeys(const std::shared_ptr<MainViewController> &main) const
    {
        QStringList keys;
        for (const auto &stack : tabs(main)->viewControllers())
            keys << main->appControllers.key(stack->viewControllers().first());
        return keys;
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init()
    {
        logs.clear();
        // The duration is static and pushedScreenHidesTheBar() raises it to 300, so it is put back
        // before each test.
        TabBarController::slideDurationMs = 0;
        session.start();
    }
    void cleanup() { session.stop(); }

    void acceptedLoginShowsTabsAndMoreMenu()
    {
        // Five modules compete for three places: the first three become tabs, complain and
        // person_info go to the more menu, and the more tab makes the fourth button.
        server.setJson(kLogin, R"({"data":[{"isLogin":1,"userId":"1001","phone":"","hotelRoomId":0,
            "modularName":[{"url":"index_message"},{"url":"applicant_repair_all"},{"url":"notice"},
                           {"url":"complain"},{"url":"person_info"}],"permission":{}}]})");
        auto login = std::dynamic_pointer_cast<UserLoginViewController>(app()->userLoginViewController);
        testsupport::typeInto(login->userNameField, QStringLiteral("student"));
        testsupport::typeInto(login->passwordField, QStringLiteral("pw"));
        tap(login->loginButton);
        QTRY_VERIFY(qobject_cast<MainViewController *>(app()->navigationController->topViewController()));

        auto main = std::dynamic_pointer_cast<MainViewController>(app()->session.mainViewController);
        QVERIFY(main);
        QCOMPARE(main.get(), app()->navigationController->topViewController());
        const QList<TabBarButton *> buttons = tabs(main)->tabBar()->buttons();
        QCOMPARE(buttons.size(), 4);
        // Four buttons share the 320-point width and fill the bottom 50 points of the window, so
        // button 2 starts at x = 160, y = 518.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(buttons[i]->isVisible());
            QCOMPARE(frameIn(buttons[i], window()), QRect(80 * i, 568 - 50, 80, 50));
            QCOMPARE(buttons[i]->isSelected(), i == 0);
        }
        QCOMPARE(buttons[0]->currentImageName(), QStringLiteral("new_bot_index_foc"));
        QCOMPARE(buttons[1]->currentImageName(), QStringLiteral("new_bot_repair"));
        QCOMPARE(buttons[3]->currentImageName(), QStringLiteral("new_bot_more"));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(app()->session.moreModularNameArray, (QStringList{"complain", "person_info"}));
        QCOMPARE(app()->session.moreModularArray.size(), 2);
        QCOMPARE(app()->session.moreModularArray.value("complain"), main->appControllers.value("complain"));
        QCOMPARE(app()->session.moreModularArray.value("person_info"), main->appControllers.value("person_info"));
        QCOMPARE(rootKeys(main), (QStringList{"index_message", "applicant_repair_all", "notice", "more"}));
        // The log lists the module count, the keys, then the table sizes.
        const int first = logs.lines.indexOf(QStringLiteral("5"));
        // indexOf() compares whole lines and gives -1 when none is "5"; the ten lines from there
        // must then match in order, with nothing logged in between.
        QVERIFY(first >= 0);
        QCOMPARE(logs.lines.mid(first, 10),
                 (QStringList{"5", "index_message", "applicant_repair_all", "notice", "complain", "person_info", "2",
                              "2", "4", "4"}));
    }

    void moduleListMakesTabs_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("buttonWidth");
        // Widths are 320 divided by the number of tabs, more included: 320 / 3 rounds to 107. The
        // test allows one point either way.
        QTest::newRow("two modules") << QStringList{"notice", "share"} << QStringList{"notice", "share", "more"}
                                     << QStringList{} << 107;
        // The unknown key takes no tab place here: person_info, fourth in the list, still becomes
        // a tab and the more menu stays empty. Compare the repeated key below, which does use up a
        // place.
        QTest::newRow("unknown key counts but makes no tab")
            << QStringList{"notice", "no_such_module", "complain", "person_info"}
            << QStringList{"notice", "complain", "person_info", "more"} << QStringList{} << 80;
        QTest::newRow("empty list") << QStringList{} << QStringList{"more"} << QStringList{} << 320;
        QTest::newRow("three modules, no overflow")
            << QStringList{"workbench", "notice", "share"} << QStringList{"workbench", "notice", "share", "more"}
            << QStringList{} << 80;
        QTest::newRow("all eight less more")
            << QStringList{"share",    "workbench",   "index_message",       "notice",
                           "complain", "person_info", "applicant_repair_all"}
            << QStringList{"share", "workbench", "index_message", "more"}
            << QStringList{"notice", "complain", "person_info", "applicant_repair_all"} << 80;
        // "more" is always the last tab: skipped. A repeated key would put
        // one screen in two stacks: it makes no second tab but keeps its
        // place; in the more menu it is listed again.
        QTest::newRow("more skipped, repeated tab") << QStringList{"more", "notice", "notice", "share"}
                                                    << QStringList{"notice", "share", "more"} << QStringList{} << 107;
        // The second notice uses up the second of the three places, so complain gets the third and
        // person_info overflows, leaving three buttons with more.
        QTest::newRow("repeated tab keeps its place")
            << QStringList{"notice", "notice", "complain", "person_info"} << QStringList{"notice", "complain", "more"}
            << QStringList{"person_info"} << 107;
        QTest::newRow("repeat in the more menu is listed")
            << QStringList{"notice", "share", "complain", "person_info", "person_info"}
            << QStringList{"notice", "share", "complain", "more"} << QStringList{"person_info", "person_info"} << 80;
    }
    void moduleListMakesTabs()
    {
        // QFETCH declares local variables, and this one named tabs hides the member function; that
        // is why the calls below are written this->tabs(main).
        QFETCH(QStringList, modules);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, more);
        QFETCH(int, buttonWidth);
        // A stale entry is planted first, so the comparison with the expected list also proves
        // that opening the main screen clears the old names.
        app()->session.moreModularNameArray = QStringList{"left over"};
        auto main = session.openMain(modules);
        QCOMPARE(rootKeys(main), tabs);
        QCOMPARE(app()->session.moreModularNameArray, more);
        // The name list keeps repeats but the table is keyed by name: person_info listed twice
        // gives two names and one table entry.
        QCOMPARE(app()->session.moreModularArray.size(), QSet<QString>(more.begin(), more.end()).size());
        for (const QString &key : more)
            QCOMPARE(app()->session.moreModularArray.value(key), main->appControllers.value(key));
        // The controller table has the same eight entries for every row, even the empty list; the
        // modules decide only which of them are placed.
        QCOMPARE(main->appControllers.size(), 8);
        QCOMPARE(app()->session.mainViewController, main);

        const QList<TabBarButton *> buttons = this->tabs(main)->tabBar()->buttons();
        QCOMPARE(buttons.size(), tabs.size());
        // x runs along the bar: each button must start where the one before ended, and the last
        // must end at 320, so rounding may leave neither a gap nor an overlap.
        int x = 0;
        for (TabBarButton *b : buttons) {
            const QRect frame = frameIn(b, window());
            QCOMPARE(frame.x(), x);
            QVERIFY2(qAbs(frame.width() - buttonWidth) <= 1, qPrintable(QString::number(frame.width())));
            x += frame.width();
        }
        QCOMPARE(x, 320);
        // Only the selected stack is on screen, under the transparent bar.
        QCOMPARE(frameIn(this->tabs(main)->selectedViewController()->view(), window()), QRect(0, 0, 320, 568));
        QVERIFY(this->tabs(main)->tabBar()->isTransparent());
    }

    void tappingATabShowsItsStack()
    {
        auto main = session.openMain({"notice", "share"});
        TabBarController *bar = tabs(main);
        NavigationController *first = bar->viewControllers()[0].get();
        NavigationController *second = bar->viewControllers()[1].get();
        QVERIFY(first->topViewController()->isVisible());
        QVERIFY(!second->isViewLoaded()); // not loaded before it is shown

        tap(bar->tabBar()->buttons()[1]);
        QCOMPARE(bar->selectedIndex(), 1);
        QVERIFY(bar->tabBar()->buttons()[1]->isSelected());
        QVERIFY(!bar->tabBar()->buttons()[0]->isSelected());
        QCOMPARE(bar->tabBar()->buttons()[1]->currentImageName(), QStringLiteral("new_bot_share_foc"));
        QVERIFY(second->view()->isVisible());
        // Both the stack's view and the screen inside it must be hidden, not merely covered by the
        // newly selected stack.
        QVERIFY(!first->view()->isVisible());
        QVERIFY(second->topViewController()->isVisible());
        QVERIFY(!first->topViewController()->isVisible());
        QCOMPARE(main->appControllers.value("share")->tabBarController(), bar);
    }

    void pushedScreenHidesTheBar()
    {
        // A real duration replaces the 0 from init(), so that the running animation can be found
        // and examined below.
        TabBarController::slideDurationMs = 300;
        auto main = session.openMain({"notice", "share"});
        TabBarController *bar = tabs(main);
        QWidget *barView = bar->tabBar();
        NavigationController *stack = bar->selectedViewController();
        QCOMPARE(frameIn(barView, window()).y(), 518);

        stack->pushViewController(std::make_shared<PushedScreen>(true), true);
        // The hidden state flips as soon as the push is made, while the view itself stays visible
        // until the slide has ended at y = 568, just below the window.
        QVERIFY(bar->isTabBarHidden());
        auto *slide = bar->findChild<QPropertyAnimation *>();
        QVERIFY(slide);
        QCOMPARE(slide->duration(), 300);
        QCOMPARE(slide->endValue().toPoint(), QPoint(0, 568));
        QTRY_VERIFY(!barView->isVisible());
        QCOMPARE(barView->y(), 568);

        // A further screen without the flag brings the bar back.
        stack->pushViewController(std::make_shared<PushedScreen>(false), true);
        QVERIFY(!bar->isTabBarHidden());
        QTRY_COMPARE(barView->y(), 518);
        // The pop uncovers the screen that asked for no bar, so the bar goes away again: the
        // screen on top decides, not the last one pushed.
        stack->popViewControllerAnimated(true);
        QTRY_VERIFY(!barView->isVisible());

        // Back at the tab root the bar slides back in.
        stack->popToRootViewControllerAnimated(true);
        QVERIFY(!bar->isTabBarHidden());
        QVERIFY(barView->isVisible());
        QTRY_COMPARE(barView->y(), 518);
        QCOMPARE(frameIn(barView, window()), QRect(0, 518, 320, 50));
    }

    void hidingTwiceDoesNothing()
    {
        auto main = session.openMain({"notice"});
        TabBarController *bar = tabs(main);
        bar->hidesTabBar(false, true); // already shown
        QVERIFY(!bar->findChild<QPropertyAnimation *>());
        // The first call hides the bar without a slide; the second asks for a slide to the state
        // already reached, so no animation may be left under the controller.
        bar->hidesTabBar(true, false);
        bar->hidesTabBar(true, true);
        QVERIFY(!bar->findChild<QPropertyAnimation *>());
        QCOMPARE(bar->tabBar()->y(), 568);
        QVERIFY(!bar->tabBar()->isVisible());
    }

    void newLoginRefillsTheMoreTables()
    {
        session.openMain({"index_message", "notice", "share", "complain"});
        QCOMPARE(app()->session.moreModularNameArray, QStringList{"complain"});
        // A second main screen in the same session: with one module nothing overflows, so both
        // tables must end up empty instead of keeping complain.
        auto second = session.openMain({"notice"});
        QVERIFY(app()->session.moreModularNameArray.isEmpty());
        QVERIFY(app()->session.moreModularArray.isEmpty());
        QCOMPARE(app()->session.mainViewController, second);
    }
};

QTEST_MAIN(TabsTest)
#include "tst_tabs.moc"
