// The more menu as the last tab: its rows for the modules that did not fit
// on the tab bar, the version check against the loopback server, the update
// alert and sign-out.

#include "account/AboutUsViewController.h"
#include "account/IdeaViewController.h"
#include "account/MoreApplicationViewController.h"
#include "account/UserInfoViewController.h"
#include "account/UserLoginViewController.h"
#include "platform/core/Application.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
// Drives the menu through the real screens: a session signs in with a chosen list of modules, the
// last tab is tapped, and rows and alerts are then worked as a user would. A loopback server holds
// the scripted replies and records the requests, so a test sets its reply before the tap that
// needs it. Row positions follow from the number of modules that overflowed, because their rows
// come before the fixed ones. What a test finds is read from the widgets, the navigation stack,
// the toasts and the session object.
const QString kVersion = testsupport::pathOf(net::Tag::VersionCheck);
const QString kLogin = testsupport::pathOf(net::Tag::Login);
const QString kUpToDate = QStringLiteral("您现在使用的已经是Tarvex最近的版本了哦！");
} // namespace

// One server and one session serve the whole run, while init and cleanup start and stop the
// session around each data row. Members are destroyed in reverse order, so the session goes before
// the server it was prepared with.
class MoreMenuTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    std::shared_ptr<MainViewController> main;
    std::shared_ptr<MoreApplicationViewController> menu;
    // Not owned: it points into the tab bar controller's stack, so cleanup clears it together with
    // the shared pointers.
    NavigationController *stack = nullptr;

    // Signs in with the modules and shows the more tab.
    void openMenu(const QStringList &modules)
    {
        main = session.openMain(modules);
        TabBarController *tabs = main->mainTabBarController.get();
        // The more tab is the last button whatever the modules are, and the menu is the root of
        // that tab's own navigation stack.
        tap(tabs->tabBar()->buttons().last());
        stack = tabs->selectedViewController();
        menu = std::dynamic_pointer_cast<MoreApplicationViewController>(stack->viewControllers().first());
        QVERIFY(menu && menu->isVisible());
    }
    TableViewCell *cell(int row) const { return menu->tableView()->cellForRowAt(row); }
    // A row without a cell or title gives a marker text, so a comparison fails with a readable
    // message instead of following a null pointer. The marker also differs from an empty title,
    // which one overflow row really has.
    QString rowTitle(int row) const
    {
        QLabel *title = cell(row) ? cell(row)->findChild<QLabel *>(QStringLiteral("title")) : nullptr;
        return title ? title->text() : QStringLiteral("<none>");
    }
    QPushButton *signOutButton() const
    {
        // The sign-out button sits in the row after all the titled ones, so its row is counted
        // from the end and holds for any number of overflow modules.
        TableViewCell *last = cell(menu->tableView()->numberOfRows() - 1);
        return last ? last->findChild<QPushButton *>(QStringLiteral("signOutButton")) : nullptr;
    }
    void checkVersion()
    {
        // Overflow rows come first, then feedback, then the version check. With no overflow the
        // check is row 1; with two overflow modules it would be row 3.
        tap(cell(int(session.app->session.moreModularNameArray.size()) + 1));
        QVERIFY(server.waitForRequest(kVersion));
    }
    // The answer is a button's title, looked up for its index, or the word "escape", which closes
    // the alert from the keyboard without choosing a button.
    void pressAlert(AlertView *alert, const QString &answer)
    {
        if (answer == QLatin1String("escape"))
            QTest::keyClick(alert, Qt::Key_Escape);
        else
            alert->pressButton(alert->buttonTitles().indexOf(answer));
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init()
    {
        logs.clear();
        session.start();
    }
    void cleanup()
    {
        // The screens are released before the session stops, so that the fixture does not keep
        // them alive beyond it.
        menu.reset();
        main.reset();
        stack = nullptr;
        session.stop();
    }

    // The first three modules take the tab bar and the rest become rows. The button stands 60
    // above the bottom of the last row in each case, for example 302 - 60 = 242.
    void rowsAndLastRowGeometry_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("buttonY");
        const QStringList fixed{"意见反馈", "检查更新", "关于Dovrin"};
        QTest::newRow("no overflow, 4-inch") << "4" << QStringList{"notice", "share"} << fixed << 302 << 242;
        QTest::newRow("two overflow, 4-inch")
            << "4" << QStringList{"index_message", "applicant_repair_all", "notice", "complain", "person_info"}
            << QStringList{"建议", "个人信息"} + fixed << 208 << 148;
        // Seven titled rows take 7 * 47 = 329 of a 355 high table. The 26 left are too few for the
        // button, so the last row keeps its least height of 127 and the table scrolls. The module
        // "share" has an empty title here.
        QTest::newRow("four overflow, 3.5-inch")
            << "3.5"
            << QStringList{"index_message", "applicant_repair_all", "notice", "complain", "person_info", "workbench",
                           "share"}
            << QStringList{"建议", "个人信息", "工作台", ""} + fixed << 127 << 67;
        // Overflow is kept as a list and not as a set: the second "complain" gets a row of its
        // own, which leaves 443 - 6 * 47 = 161 for the last row.
        QTest::newRow("repeated key listed again")
            << "4"
            << QStringList{"index_message", "applicant_repair_all", "notice", "complain", "complain", "person_info"}
            << QStringList{"建议", "建议", "个人信息"} + fixed << 161 << 101;
    }
    void rowsAndLastRowGeometry()
    {
        QFETCH(QString, device);
        QFETCH(QStringList, modules);
        QFETCH(QStringList, titles);
        QFETCH(int, lastRow);
        QFETCH(int, buttonY);
        // The device kind is set before the menu is opened, since the expected table height and
        // last row depend on the screen height.
        Device::current().setKind(device);
        openMenu(modules);
        QCOMPARE(menu->title(), QStringLiteral("更  多"));
        TableView *table = menu->tableView();
        const int height = Device::current().screenHeight;
        // What remains under the 20, 44 and 61 that are taken off is 443 for a screen height of
        // 568 and 355 for 480.
        QCOMPARE(table->geometry(), QRect(0, 11, 320, height - 20 - 44 - 61));
        QCOMPARE(table->numberOfRows(), titles.size() + 1);

        // The fixed rows end the list of titles, so the version row is the last but one. It shows
        // the version text where the other rows have an arrow.
        const int versionRow = titles.size() - 2;
        for (int row = 0; row < titles.size(); ++row) {
            QCOMPARE(table->rectForRow(row).height(), 47);
            QCOMPARE(rowTitle(row), titles[row]);
            QLabel *title = cell(row)->findChild<QLabel *>(QStringLiteral("title"));
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(84, 43, 10));
            QCOMPARE(cell(row)->findChild<QLabel *>(QStringLiteral("arrow")) != nullptr, row != versionRow);
        }
        QLabel *version = cell(versionRow)->findChild<QLabel *>(QStringLiteral("version"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("v2.0"));
        QCOMPARE(version->palette().color(QPalette::WindowText), QColor(186, 142, 20));

        QCOMPARE(table->rectForRow(titles.size()).height(), lastRow);
        QVERIFY(signOutButton());
        QCOMPARE(frameIn(signOutButton(), cell(titles.size())), QRect(30, buttonY, 260, 34));
        // The list fills its frame exactly when there is room, and scrolls otherwise.
        const int content = 47 * int(titles.size()) + lastRow;
        // Above the least height of 127 the last row is exactly the space left over, as in 5 * 47
        // + 208 = 443. At 127 the rows need more than the table has: 329 + 127 = 456 against 355.
        if (lastRow > 127)
            QCOMPARE(content, table->height());
        else
            QVERIFY(content > table->height());
    }

    // Five modules leave two for the menu, so rows 0 and 1 are overflow, 2 is feedback, 3 the
    // version check, 4 the about page and 5 the sign-out row.
    void rowsOpenTheirScreens()
    {
        openMenu({"index_message", "applicant_repair_all", "notice", "person_info", "share"});
        // Taken from the session before the first tap, so the loop compares object identity and
        // would notice a screen built anew for a tap.
        const QList<ViewControllerPtr> overflow{session.app->session.moreModularArray.value("person_info"),
                                                session.app->session.moreModularArray.value("share")};
        QCOMPARE(session.app->session.moreModularNameArray, (QStringList{"person_info", "share"}));
        // The same screen object opens on every tap, with the tab bar hidden.
        for (int round = 0; round < 2; ++round) {
            for (int row = 0; row < 2; ++row) {
                tap(cell(row));
                QCOMPARE(stack->topViewController(), overflow[row].get());
                QVERIFY(menu->tabBarController()->isTabBarHidden());
                stack->popViewControllerAnimated(false);
                QCOMPARE(stack->topViewController(), menu.get());
                QVERIFY(!menu->tabBarController()->isTabBarHidden());
            }
        }
        // The personal information page pushed here has a back button that works.
        tap(cell(0));
        tap(overflow[0]->navigationItem().leftItems.first().widget);
        QCOMPARE(stack->topViewController(), menu.get());

        // A row chosen twice before the first push is seen pushes once.
        menu->didSelectRow(menu->tableView(), 0);
        menu->didSelectRow(menu->tableView(), 0);
        QCOMPARE(stack->viewControllers().size(), 2);
        stack->popViewControllerAnimated(false);

        tap(cell(2));
        auto *form = qobject_cast<IdeaViewController *>(stack->topViewController());
        QVERIFY(form);
        // The form refers back to the menu through a weak pointer, which must lock to this very
        // menu while the form is open.
        QCOMPARE(form->moreApplicationViewController.lock(), menu);
        stack->popViewControllerAnimated(false);
        tap(cell(4));
        QVERIFY(qobject_cast<AboutUsViewController *>(stack->topViewController()));
        stack->popViewControllerAnimated(false);
        // The last row acts only through its button.
        tap(cell(5));
        QCOMPARE(stack->topViewController(), menu.get());
        QVERIFY(!currentAlert());
    }

    // Code 5 is the lowest that brings the alert. Text holding a number counts as that number,
    // while text that is no number ends as up to date. A null code and a missing data object have
    // separate toasts.
    void versionReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast"); // empty: the update alert
        QTest::newRow("older code") << QByteArray(R"({"data":{"versionCode":4}})") << kUpToDate;
        QTest::newRow("code 5") << QByteArray(R"({"data":{"versionCode":5,"url":"https:\/\/example.com\/u"}})")
                                << QString();
        // This reply has no address, yet the alert appears: the code alone decides that.
        QTest::newRow("code as text") << QByteArray(R"({"data":{"versionCode":"5"}})") << QString();
        QTest::newRow("code not a number") << QByteArray(R"({"data":{"versionCode":"new"}})") << kUpToDate;
        QTest::newRow("null code") << QByteArray(R"({"data":{"versionCode":null}})") << QStringLiteral("无版本信息");
        QTest::newRow("no data") << QByteArray(R"({"success":false})") << QStringLiteral("获取版本信息失败");
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << QStringLiteral("获取版本信息失败");
    }
    void versionReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        // Held back, so that the check is still running when the menu is looked at.
        server.setReply(kVersion, testsupport::ScriptedReply::json(reply).withDelay(100));
        openMenu({"notice"});
        checkVersion();
        // The comparison is of an ordered list, so it fixes the order of the fields as well as
        // their values, and an additional field would fail it.
        QCOMPARE(server.lastRequest(kVersion).formFields(),
                 (QList<QPair<QString, QString>>{{"schoolType", "qzsu"}, {"platform", "2"}}));
        // No overlay covers the menu while the check runs.
        QVERIFY(!testsupport::anyOverlay(menu->view()));
        if (toast.isEmpty()) {
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QStringLiteral("更新"));
            QCOMPARE(currentAlert()->message(), QStringLiteral("发现新版本是否更新"));
            QCOMPARE(currentAlert()->buttonTitles(), (QStringList{"确定", "取消"}));
            // A reply gives either the alert or a toast, so each branch also checks that the other
            // did not appear.
            QVERIFY(toastTexts().isEmpty());
        } else {
            QTRY_COMPARE(toastTexts(), QStringList{toast});
            QVERIFY(!currentAlert());
        }
    }

    // Confirming opens the http address only. File and script addresses are ignored even when
    // confirmed, and so is a reply without an address.
    void updateAlertAnswers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("opened"); // empty: nothing is opened
        const QString address = QStringLiteral("http://dl.example.cn/tarvex");
        QTest::newRow("confirm") << address << "确定" << address;
        QTest::newRow("cancel") << address << "取消" << QString();
        QTest::newRow("closed with Escape") << address << "escape" << QString();
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "确定" << QString();
        QTest::newRow("script address") << "javascript:x"
                                        << "确定" << QString();
        QTest::newRow("no address") << QString() << "确定" << QString();
    }
    void updateAlertAnswers()
    {
        QFETCH(QString, url);
        QFETCH(QString, answer);
        QFETCH(QString, opened);
        // Code 6 is above the limit of 5, so the alert appears in every row and only the address
        // and the answer vary.
        QJsonObject record{{"versionCode", 6}};
        // A null string stands for a record without the url key, which is a different reply from
        // one with an empty url.
        if (!url.isNull())
            record.insert("url", url);
        server.setJson(kVersion, QJsonDocument(QJsonObject{{"data", record}}).toJson());
        openMenu({"notice"});
        checkVersion();
        QTRY_VERIFY(currentAlert());
        // The spy has to exist before the button is pressed, because the signal comes during the
        // press. For the same reason the count can be compared at once, without waiting.
        QSignalSpy opens(&Application::instance(), &Application::urlOpened);
        // The answer is handled as the alert closes.
        pressAlert(currentAlert(), answer);
        QCOMPARE(opens.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(opens.first().first().toUrl(), QUrl(opened));
        QCOMPARE(stack->topViewController(), menu.get());
    }

    void versionCheckFailure()
    {
        openMenu({"notice"});
        testsupport::DeadServer dead;
        // With no overflow the version check is row 1. It is tapped directly because checkVersion
        // would wait for a request to reach the loopback server.
        tap(cell(1));
        QTRY_VERIFY(currentAlert());
        // A failed connection is told by an alert and a log line, unlike an unusable reply, which
        // gives a toast.
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        QVERIFY(toastTexts().isEmpty());
        QVERIFY(logs.has(QStringLiteral(" Error:连接数据服务器超时")));
    }

    // This test signs in through the login form instead of openMenu, so that the name, the
    // password and both settings are stored by the product itself before sign-out is tried.
    void signOutKeepsUserAndSettings()
    {
        server.setJson(kLogin, R"({"data":[{"isLogin":1,"userId":"1001","userName":"student","phone":"13800000000",
            "hotelRoomId":0,"modularName":[{"url":"notice"}],"permission":{}}]})");
        auto login = std::dynamic_pointer_cast<UserLoginViewController>(session.app->userLoginViewController);
        tap(login->autoLoginCheckBox()); // ticks both boxes
        testsupport::typeInto(login->userNameField, QStringLiteral("student"));
        testsupport::typeInto(login->passwordField, QStringLiteral("s3cret"));
        tap(login->loginButton);
        QTRY_VERIFY(std::dynamic_pointer_cast<MainViewController>(session.app->session.mainViewController));
        main = std::dynamic_pointer_cast<MainViewController>(session.app->session.mainViewController);
        tap(main->mainTabBarController->tabBar()->buttons().last());
        stack = main->mainTabBarController->selectedViewController();
        menu = std::dynamic_pointer_cast<MoreApplicationViewController>(stack->viewControllers().first());
        // Holding the user here lets the later comparison show that the session still has the same
        // object, not an equal new one.
        const std::shared_ptr<UserModel> user = session.app->session.loginUserModel;
        QVERIFY(user);

        NavigationController *root = session.app->navigationController.get();
        // Cancel and Escape must both leave the main screen on top. The loop ends with the alert
        // closed and the menu ready for the confirmed sign-out.
        for (const QString &answer : {QStringLiteral("取消"), QStringLiteral("escape")}) {
            tap(signOutButton());
            QVERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QStringLiteral("注销"));
            QCOMPARE(currentAlert()->message(), QStringLiteral("是否要退出该帐号"));
            pressAlert(currentAlert(), answer);
            QCOMPARE(root->topViewController(), main.get());
        }
        tap(signOutButton());
        pressAlert(currentAlert(), QStringLiteral("确定"));
        QTRY_COMPARE(root->topViewController(), login.get());
        // Sign-out takes the main screen off the outer stack, leaving the login screen alone on
        // it.
        QCOMPARE(root->viewControllers().size(), 1);

        // Signing out only changes the screen: the user, the main screen, the module list, the
        // settings and the stored password all stay as they were.
        QCOMPARE(session.app->session.loginUserModel, user);
        QCOMPARE(user->userName, QStringLiteral("student"));
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(session.app->session.mainViewController, std::static_pointer_cast<ViewController>(main));
        QCOMPARE(session.app->session.modularArray.size(), 1);
        Defaults &defaults = Defaults::standard();
        QCOMPARE(defaults.stringForKey(QStringLiteral("username")), QStringLiteral("student"));
        // The key is spelled this way in the stored settings, so the test must use the same
        // spelling to find the value.
        QVERIFY(defaults.boolForKey(QStringLiteral("remeberPassword")));
        QVERIFY(defaults.boolForKey(QStringLiteral("autoLogin")));
        QCOMPARE(testsupport::AppSession::storedCredential(QStringLiteral("password")), QStringLiteral("s3cret"));
        QCOMPARE(login->userNameField->text(), QStringLiteral("student"));
    }
};

// The class is declared in this source file, so the moc output is included below it, where the
// class is already known.
QTEST_MAIN(MoreMenuTest)
#include "tst_moremenu.moc"
