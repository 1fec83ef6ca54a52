// The personal information page as a tab root: its rows, the forms it opens
// and what it shows when a form comes back.

#include "account/PasswordFormViewController.h"
#include "account/PhoneFormViewController.h"
#include "account/UserInfoViewController.h"
#include "platform/core/Log.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace platform;
using testsupport::frameIn;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
// Opens the page as the only module, which makes it the root of its tab, and checks it through its
// table cells and navigation stack. Each test gives the user record a phone number first, because
// the page takes its rows from that record. Tapping rows then leads to the forms, and popping a
// form or completing it leads back to the same page. The loopback server is needed only for the
// phone change and must have its reply before the form is submitted.
const QString kUpdatePhone = testsupport::pathOf(net::Tag::UpdatePhone);
} // namespace

class UserInfoTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    std::shared_ptr<UserInfoViewController> page;
    NavigationController *stack = nullptr;

    void openPage(const QString &phone)
    {
        // The number is put into the record before the main screen is opened, so the page already
        // finds it when it first fills its rows.
        auto user = testsupport::AppSession::defaultUser();
        user->phone = phone;
        auto main = session.openMain({"person_info"}, user);
        stack = main->mainTabBarController->selectedViewController();
        page = std::dynamic_pointer_cast<UserInfoViewController>(stack->viewControllers().first());
        QVERIFY(page);
        QVERIFY(page->isVisible());
    }
    TableViewCell *cell(int row) const { return page->tableView()->cellForRowAt(row); }
    // Returns a marker when the row or its field is missing, so that a comparison reports it
    // instead of following a null pointer.
    QString valueText(int row) const
    {
        TableViewCell *c = cell(row);
        auto *value = c ? c->findChild<QLineEdit *>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QStringLiteral("<no row>");
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init() { session.start(); }
    void cleanup()
    {
        page.reset();
        stack = nullptr;
        session.stop();
    }

    // The text for no number is shown as it is. Any other value gets the prefix with two spaces,
    // and an empty number is no exception: it leaves the prefix alone.
    void rowsShowTheRecord_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no number") << "无信息"
                                   << "无信息";
        QTest::newRow("bound number") << "13912345678"
                                      << "已绑手机号  13912345678";
        QTest::newRow("empty number") << ""
                                      << "已绑手机号  ";
    }
    void rowsShowTheRecord()
    {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        openPage(phone);
        QCOMPARE(page->title(), QStringLiteral("个人信息"));
        // All five rows are visible without scrolling, so each of them has a cell for the loop
        // below.
        QCOMPARE(page->tableView()->visibleRows(), (QList<int>{0, 1, 2, 3, 4}));
        // The first three texts come from the default user, the fourth depends on the phone number
        // and the last is fixed.
        const QStringList texts{"student", "张三", "1号楼1203", shown, "修改账户密码"};
        const QStringList icons{"new_icon_20", "new_icon_16", "new_icon_19", "new_icon_17", "new_icon_18"};
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(valueText(row), texts[row]);
            QCOMPARE(page->tableView()->rectForRow(row).height(), 47);
            auto *value = cell(row)->findChild<QLineEdit *>(QStringLiteral("value"));
            QCOMPARE(frameIn(value, cell(row)), QRect(38, 16, 180, 15));
            // The values are text fields used for display only. Being disabled, they are painted
            // from the disabled colour group, which is why the colour is read from there.
            QVERIFY(!value->isEnabled());
            QCOMPARE(value->palette().color(QPalette::Disabled, QPalette::Text), QColor(84, 43, 10));
            const QList<QLabel *> labels = cell(row)->findChildren<QLabel *>();
            // The icon must be the first label found in the cell, so a label placed before it in a
            // row would break this check.
            QCOMPARE(labels.first()->property("imageName").toString(), icons[row]);
            QLabel *change = cell(row)->findChild<QLabel *>(QStringLiteral("change"));
            // Row 3, the phone number, is the only one with a change label, whether or not a
            // number is known.
            QCOMPARE(change != nullptr, row == 3);
        }
        QLabel *change = cell(3)->findChild<QLabel *>(QStringLiteral("change"));
        QCOMPARE(change->text(), QStringLiteral("更换"));
        QCOMPARE(frameIn(change, cell(3)), QRect(250, 16, 52, 15));
        QCOMPARE(change->palette().color(QPalette::WindowText), QColor(186, 142, 60));
    }

    void onlyPhoneAndPasswordRowsOpenForms()
    {
        openPage(QStringLiteral("13800000000"));
        // Rows 0 to 2 and the back button of a tab root leave the page as it
        // is, and the main screen too: a back that cannot pop the tab's
        // stack must not pop the one around it.
        NavigationController *outer = session.app->navigationController.get();
        // A copy taken before the taps, so the later comparison covers the whole outer stack and
        // not only its top.
        const QList<ViewControllerPtr> outerScreens = outer->viewControllers();
        for (int row = 0; row < 3; ++row) {
            tap(cell(row));
            QCOMPARE(stack->topViewController(), page.get());
        }
        tap(page->navigationItem().leftItems.first().widget);
        // The stack still holds just its root: going back there does nothing.
        QCOMPARE(stack->viewControllers().size(), 1);
        QCOMPARE(outer->viewControllers(), outerScreens);
        QVERIFY(page->isVisible());

        tap(cell(4));
        QTRY_VERIFY(qobject_cast<PasswordFormViewController *>(stack->topViewController()));
        // The tab bar is hidden while a form is open and has to return once the page is on top
        // again.
        QVERIFY(page->tabBarController()->isTabBarHidden());
        stack->popViewControllerAnimated(false);
        QCOMPARE(stack->topViewController(), page.get());
        QVERIFY(!page->tabBarController()->isTabBarHidden());
    }

    // Follows one number from the form to the server and back into the row, starting from a record
    // without a number.
    void phoneChangeShowsTheNewNumberOnReturn()
    {
        server.setJson(kUpdatePhone, R"({"success":true})");
        openPage(QStringLiteral("无信息"));
        tap(cell(3));
        auto *form = qobject_cast<PhoneFormViewController *>(stack->topViewController());
        QVERIFY(form);
        // A record without a number still opens the form for changing one, not its binding mode.
        QVERIFY(!form->isBindingMode());
        QCOMPARE(form->title(), QStringLiteral("修改手机号码"));
        testsupport::typeInto(form->phoneField(), QStringLiteral("15912345678"));
        tap(form->navigationItem().rightItems.last().widget);
        // The request is awaited first, so that reading the last request finds the one this tap
        // sent.
        QVERIFY(server.waitForRequest(kUpdatePhone));
        QCOMPARE(server.lastRequest(kUpdatePhone).field(QStringLiteral("phone")), QStringLiteral("15912345678"));

        // The test pops nothing here: the form leaves by itself after the successful reply.
        QTRY_COMPARE(stack->topViewController(), page.get());
        // The page is refreshed explicitly before the row is read, and the call must report
        // success.
        QVERIFY(page->refresh());
        QCOMPARE(valueText(3), QStringLiteral("已绑手机号  15912345678"));
        QVERIFY(toastTexts().contains(QStringLiteral("更新电话成功")));
        // Only the phone change went to the server: the page reads the record.
        QCOMPARE(server.requests().size(), 1);
    }
};

// Supplies the program's main function, which runs the private slots of the class as tests.
QTEST_MAIN(UserInfoTest)
#include "tst_userinfo.moc"
