// The phone and password forms, typed into and submitted as a user would,
// against the loopback server.

#include "account/PasswordFormViewController.h"
#include "account/PhoneFormViewController.h"
#include "account/UserInfoViewController.h"
#include "net/Edition.h"
#include "net/Md5.h"
#include "platform/core/Device.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/KeyboardUi.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace platform;
using testsupport::currentAlert;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::typeInto;

namespace {
const QString kEditPwd = testsupport::pathOf(net::Tag::EditPassword);
const QString kUpdatePhone = testsupport::pathOf(net::Tag::UpdatePhone);

// Reads the toasts of one screen, so that a message on the form is not taken for one on the page
// below it. Hidden toasts are skipped, as they may still exist as children.
QStringList toastsOn(ViewController *screen)
{
    QStringList texts;
    for (Toast *t : screen->view()->findChildren<Toast *>())
        if (t->isVisible())
            texts << t->text();
    return texts;
}

// The form the server expects a password in: the hash of the text's hash, never the text itself.
QString md5Twice(const QString &text)
{
    return net::md5Encrypt(net::md5Encrypt(text));
}
} // namespace

// Opens each form over a live session, fills its fields, taps OK and follows the result to where
// it shows: the request's fields, the toast, the screen on top, the user record and the page's
// refresh flag. Input that breaks a rule is stopped in the form with a toast. Input that passes
// raises the overlay and is posted; success pops the form, while a refusal or a lost connection
// leaves it open with its text. Tests script the server's reply before tapping OK.
class FormsTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    // The page under the form, shared with it; its refresh flag tells whether a change was
    // reported back. Set by openForm() and left null by tests that push a form themselves.
    std::shared_ptr<UserInfoViewController> page;
    NavigationController *stack = nullptr;

    // The personal information tab with a form pushed on it, as the page
    // pushes it.
    template <class Form>
    std::shared_ptr<Form> openForm(const QString &phone = QStringLiteral("13800000000"))
    {
        // The number goes into the record before the main screen opens, because the phone form
        // fills its field from the logged-in user.
        auto user = testsupport::AppSession::defaultUser();
        user->phone = phone;
        auto main = session.openMain({"person_info"}, user);
        stack = main->mainTabBarController->selectedViewController();
        page = std::dynamic_pointer_cast<UserInfoViewController>(stack->viewControllers().first());
        auto form = std::make_shared<Form>();
        // Both settings are made before the push: the push is what hides the tab bar, and the form
        // needs the page in order to flag it for refresh after a success.
        form->setHidesBottomBarWhenPushed(true);
        form->setUserInfoViewController(page);
        stack->pushViewController(form, true);
        return form;
    }
    // The image a bar button shows.
    static QString imageOf(const QWidget *button)
    {
        // A button of another class gives an empty name, so a comparison with an image name fails
        // instead of crashing.
        const auto *b = qobject_cast<const ImageBarButton *>(button);
        return b ? b->imageName() : QString();
    }
    // These forms have two items on the right: a spacer of -5 and then the button. Checking both
    // here means each test that submits also checks the bar.
    static void tapOk(ViewController *form)
    {
        const QList<BarButtonItem> right = form->navigationItem().rightItems;
        QCOMPARE(right.size(), 2);
        QCOMPARE(right[0].space, -5);
        QVERIFY(right[1].widget && right[1].widget->isVisible());
        QCOMPARE(imageOf(right[1].widget), QStringLiteral("title_ok"));
        tap(right[1].widget);
    }
    void fillPassword(PasswordFormViewController *form, const QString &old, const QString &fresh, const QString &again)
    {
        typeInto(form->oldPasswordField(), old);
        typeInto(form->newPasswordField(), fresh);
        typeInto(form->againPasswordField(), again);
    }
    bool overlayShown(ViewController *form, const QString &text) const
    {
        return testsupport::shownOverlay(form->view(), text);
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init()
    {
        logs.clear();
        session.start();
    }
    // References to the screens are let go before the session that made them stops.
    void cleanup()
    {
        page.reset();
        stack = nullptr;
        session.stop();
    }

    void passwordFormLayout()
    {
        auto form = openForm<PasswordFormViewController>();
        QCOMPARE(form->title(), QStringLiteral("修改密码"));
        QCOMPARE(stack->navigationBar()->titleText(), QStringLiteral("修改密码"));
        QVERIFY(form->tabBarController()->isTabBarHidden());
        const QList<QPair<TextField *, QString>> fields{{form->oldPasswordField(), "请输入旧密码"},
                                                        {form->newPasswordField(), "请输入6~18位字母数字组合"},
                                                        {form->againPasswordField(), "请再次输入新密码"}};
        for (int i = 0; i < fields.size(); ++i) {
            TextField *field = fields[i].first;
            // Rows are 55 apart from a first offset of 20, so the fields start at y 20, 75 and
            // 130. The tags run along with them, 12002 to 12004.
            QCOMPARE(testsupport::frameIn(field, form->view()), QRect(20, 55 * i + 20, 280, 33));
            QCOMPARE(field->placeholderText(), fields[i].second);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QCOMPARE(viewTag(field), 12002 + i);
        }
        QCOMPARE(imageOf(form->navigationItem().leftItems.first().widget), QStringLiteral("title_back"));
        tap(form->navigationItem().leftItems.first().widget);
        QCOMPARE(stack->topViewController(), page.get());
        // The form hid the tab bar when pushed; going back has to bring it out again.
        QVERIFY(!page->tabBarController()->isTabBarHidden());
    }

    void passwordChangeSendsDoubleHashes()
    {
        // The short delay leaves time to see the overlay before the reply closes the form.
        server.setReply(kEditPwd, ScriptedReply::json(R"({"success":true})").withDelay(50));
        auto form = openForm<PasswordFormViewController>();
        fillPassword(form.get(), QStringLiteral("abc"), QStringLiteral("new_pw12"), QStringLiteral("new_pw12"));
        tapOk(form.get());
        QVERIFY(overlayShown(form.get(), QStringLiteral("更新中")));
        QVERIFY(server.waitForRequest(kEditPwd));

        const auto request = server.lastRequest(kEditPwd);
        QCOMPARE(request.formFields(),
                 (QList<QPair<QString, QString>>{
                     {"userId", "1001"}, {"pwd", md5Twice("abc")}, {"newPwd", md5Twice("new_pw12")}}));
        // A fixed digest guards the helper itself. The form and md5Twice() rest on the same hash
        // function, so a mistake there would otherwise match on both sides and go unnoticed.
        QCOMPARE(md5Twice("abc"), QStringLiteral("ec0405c5aef93e771cd80e0db180b88b"));
        // The search is for "=abc" and not plain "abc", because those letters are also hex digits
        // and could turn up inside a digest by chance. With the equals sign the match means a
        // field value that starts with the password.
        for (const QByteArray secret : {QByteArray("abc"), QByteArray("new_pw12")})
            QVERIFY(!request.body.contains("=" + secret));

        QTRY_COMPARE(stack->topViewController(), page.get());
        QVERIFY(toastsOn(page.get()).contains(QStringLiteral("密码修改成功")));
        QVERIFY(page->refresh());
        QVERIFY(!page->tabBarController()->isTabBarHidden());
        // The log may hold neither the password nor either of its hashes, since the double hash is
        // the very value sent to the server.
        for (const QString &secret : {QStringLiteral("new_pw12"), net::md5Encrypt("new_pw12"), md5Twice("new_pw12")})
            for (const QString &line : logs.lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        // Anchored at both ends, so a log line with anything added, such as a field value, does
        // not match. The names are spelled as the log has them. Two matches stand for one request
        // step and one reply step.
        const QRegularExpression steps(
            QStringLiteral(R"(^(requestEditPwd \d+ 请求更新密码|recivedEditPwd \d+ 处理更新密码)$)"));
        QCOMPARE(logs.count(steps), 2);
    }

    void passwordChangeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused with message")
            << QByteArray(R"({"success":false,"message":"原密码不正确"})") << 200 << "原密码不正确";
        // The text "false" counts as a refusal; taking any non-empty text as true would wrongly
        // close the form here.
        QTest::newRow("success as text false")
            << QByteArray(R"({"success":"false","message":"请稍后再试"})") << 200 << "请稍后再试";
        // A reply that says nothing about success is a failure, and without a message of its own
        // it gets the general text.
        QTest::newRow("no success, no message") << QByteArray(R"({"data":[]})") << 200 << "获取数据失败";
        // The body is sent as application/json although it is HTML, so the form has to cope with
        // content that does not parse.
        QTest::newRow("html error page") << QByteArray("<html>500</html>") << 500 << "获取数据失败";
    }
    void passwordChangeFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, toast);
        server.setReply(kEditPwd, ScriptedReply::text(status, "application/json", body));
        auto form = openForm<PasswordFormViewController>();
        fillPassword(form.get(), QStringLiteral("old_pw"), QStringLiteral("new_pw12"), QStringLiteral("new_pw12"));
        tapOk(form.get());
        // The toast and the end of the overlay are awaited separately, so their order does not
        // matter.
        QTRY_VERIFY(toastsOn(form.get()).contains(toast));
        QCOMPARE(stack->topViewController(), form.get());
        QTRY_VERIFY(!overlayShown(form.get(), QStringLiteral("更新中")));
        // A refused change must not make the page reload, and the typed passwords stay so that the
        // user can try again.
        QVERIFY(!page->refresh());
        QCOMPARE(form->newPasswordField()->text(), QStringLiteral("new_pw12"));
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("toast");
        // The rows follow the order of the checks: old password, new password, repeat, the rule
        // for the new one, then equality. With everything empty only the first complaint may
        // appear.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "请输入旧密码";
        // The repeat is filled in here, which shows that the missing new password is reported
        // before the two are compared.
        QTest::newRow("no new") << "old"
                                << ""
                                << "x"
                                << "请输入新密码";
        QTest::newRow("no repeat") << "old"
                                   << "abcdef"
                                   << ""
                                   << "请再次输入新密码";
        // 5 and 19 characters lie just outside the allowed 6 to 18. Both fields hold the same
        // text, so the length alone is at fault.
        QTest::newRow("5 characters") << "old"
                                      << "abc12"
                                      << "abc12"
                                      << "请按规则输入新密码";
        QTest::newRow("19 characters") << "old"
                                       << "abcdefghij123456789"
                                       << "abcdefghij123456789"
                                       << "请按规则输入新密码";
        QTest::newRow("hyphen") << "old"
                                << "abc-123"
                                << "abc-123"
                                << "请按规则输入新密码";
        QTest::newRow("blank") << "old"
                               << "abc 123"
                               << "abc 123"
                               << "请按规则输入新密码";
        // An underscore is allowed, unlike the hyphen above: abc_123 passes the rule with 7
        // characters and only then fails against abc_124.
        QTest::newRow("repeat differs") << "old"
                                        << "abc_123"
                                        << "abc_124"
                                        << "两次输入的密码不一致请确认";
    }
    void passwordRules()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, toast);
        auto form = openForm<PasswordFormViewController>();
        fillPassword(form.get(), old, fresh, again);
        tapOk(form.get());
        // No waiting is needed, because the rules are checked during the tap. Comparing the whole
        // list also proves that one broken rule gives one toast.
        QCOMPARE(toastsOn(form.get()), QStringList{toast});
        QVERIFY(!logs.has(QStringLiteral("请求更新密码")));
        QVERIFY(!overlayShown(form.get(), QStringLiteral("更新中")));
    }

    void transportFailureKeepsTheForm_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("password") << false;
        QTest::newRow("phone") << true;
    }
    void transportFailureKeepsTheForm()
    {
        QFETCH(bool, phone);
        // Held in an optional so that it can be ended in mid-test, once the alert is up, rather
        // than at the end of the function.
        std::optional<testsupport::DeadServer> dead(std::in_place);
        std::shared_ptr<ViewController> form;
        if (phone) {
            auto f = openForm<PhoneFormViewController>();
            typeInto(f->phoneField(), QStringLiteral("13912345678"));
            form = f;
        } else {
            auto f = openForm<PasswordFormViewController>();
            fillPassword(f.get(), QStringLiteral("old_pw"), QStringLiteral("new_pw12"), QStringLiteral("new_pw12"));
            form = f;
        }
        tapOk(form.get());
        QTRY_VERIFY(currentAlert());
        dead.reset();
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        QVERIFY(!overlayShown(form.get(), QStringLiteral("更新中")));
        QCOMPARE(stack->topViewController(), form.get());
        // The whole line is compared, so nothing from the request, such as a password or number,
        // can have been added to it.
        QVERIFY(logs.lines.contains(QStringLiteral("errorPost Error:连接数据服务器超时")));
        // The record changes only after the server agrees; in the phone row the typed 13912345678
        // must not have reached it.
        QCOMPARE(session.app->session.loginUserModel->phone, QStringLiteral("13800000000"));
    }

    // The field takes the keyboard as soon as the form shows, in both
    // modes and on both screens: what the user types next lands in it. The
    // keyboard is a number pad, and the field takes digits only.
    void phoneFieldTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("binding");
        QTest::addColumn<QString>("device");
        QTest::newRow("change") << false << "4";
        QTest::newRow("binding") << true << "3.5";
    }
    void phoneFieldTakesTheKeyboard()
    {
        QFETCH(bool, binding);
        QFETCH(QString, device);
        // init() has already started a session, so it is started again for the chosen device to be
        // used.
        session.nextDevice(device);
        session.start();
        auto user = testsupport::AppSession::defaultUser();
        // Both values make the field start empty. With a real number in the record the typed
        // digits would be added to it and the comparison with "139" would fail.
        user->phone = binding ? QString() : QStringLiteral("无信息");
        auto main = session.openMain({"person_info"}, user);
        stack = main->mainTabBarController->selectedViewController();
        auto form = std::make_shared<PhoneFormViewController>();
        // The mode is set before the push, so it is in place when the form is shown.
        if (binding)
            form->viewFrom = QStringLiteral("Login");
        stack->pushViewController(form, true);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->phoneField()));
        // Typed into whatever has the focus, not into the field by name; that is what proves the
        // field took it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("139"));
        QCOMPARE(form->phoneField()->text(), QStringLiteral("139"));
        QWidget *window = session.app->window.get();
        QCOMPARE(window->height(), Device::current().screenHeight);
        // The helper returns a description of what is wrong, so an empty string means the
        // keyboard's band is as it should be.
        QCOMPARE(testsupport::keyboardBandProblem(window, window->height()), QString());
        QVERIFY(!Keyboard::of(window)->keyNames().contains(QStringLiteral("a")));
        QVERIFY(testsupport::tapKey(window, "8"));
        // The letter skips the on-screen pad, which has no such key, and goes straight to the
        // field. It has to be dropped there too: 139 and the tapped 8 make 1398, with no a.
        QTest::keyClicks(form->phoneField(), QStringLiteral("a"));
        QCOMPARE(form->phoneField()->text(), QStringLiteral("1398"));
    }

    void phoneNumberCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("sent");
        // The accepted numbers have 11 digits and begin with 13, 15 or 18. The rows for 12, 14 and
        // 17 have the right length and fail by prefix alone; those with 10 and 12 digits fail by
        // length alone.
        QTest::newRow("13") << "13912345678" << true;
        QTest::newRow("15") << "15012345678" << true;
        QTest::newRow("18") << "18800000000" << true;
        QTest::newRow("12") << "12012345678" << false;
        QTest::newRow("14") << "14012345678" << false;
        QTest::newRow("17") << "17012345678" << false;
        QTest::newRow("10 digits") << "1391234567" << false;
        QTest::newRow("12 digits") << "139123456789" << false;
        QTest::newRow("blanks") << "139 1234 5678" << false;
        QTest::newRow("empty") << "" << false;
    }
    void phoneNumberCheck()
    {
        QFETCH(QString, number);
        QFETCH(bool, sent);
        // A refusal is enough, as the test asks only whether the number is sent, and it leaves the
        // user record alone.
        server.setJson(kUpdatePhone, R"({"success":false})");
        // The number pad types digits only: a number with blanks can only
        // come from the user record the field starts with.
        const bool typed = !number.contains(QLatin1Char(' '));
        auto form = openForm<PhoneFormViewController>(typed ? QStringLiteral("13800000000") : number);
        if (typed)
            typeInto(form->phoneField(), number);
        // Makes sure that typing replaced the starting number instead of adding to it, and that a
        // number with blanks came through from the record unchanged.
        QCOMPARE(form->phoneField()->text(), number);
        tapOk(form.get());
        if (sent) {
            QVERIFY(overlayShown(form.get(), QStringLiteral("更新中")));
            QVERIFY(server.waitForRequest(kUpdatePhone));
            QCOMPARE(server.lastRequest(kUpdatePhone).formFields(),
                     (QList<QPair<QString, QString>>{{"userId", "1001"}, {"phone", number}}));
        } else {
            QCOMPARE(toastsOn(form.get()), QStringList{QStringLiteral("请填写正确的手机号码")});
            QVERIFY(!logs.has(QStringLiteral("请求更新电话")));
        }
    }

    void phoneChangeUpdatesTheUserRecord()
    {
        server.setJson(kUpdatePhone, R"({"success":true})");
        auto form = openForm<PhoneFormViewController>();
        QCOMPARE(form->title(), QStringLiteral("修改手机号码"));
        QCOMPARE(form->phoneField()->text(), QStringLiteral("13800000000"));
        QCOMPARE(testsupport::frameIn(form->phoneField(), form->view()), QRect(20, 20, 280, 33));
        QCOMPARE(imageOf(form->navigationItem().leftItems.first().widget), QStringLiteral("title_back"));
        typeInto(form->phoneField(), QStringLiteral("15912345678"));
        tapOk(form.get());
        QTRY_COMPARE(stack->topViewController(), page.get());
        // The shared user record now holds the new number, so other screens see it without logging
        // in again.
        QCOMPARE(session.app->session.loginUserModel->phone, QStringLiteral("15912345678"));
        QVERIFY(toastsOn(page.get()).contains(QStringLiteral("更新电话成功")));
        QVERIFY(page->refresh());
    }

    void phoneChangeRefused()
    {
        server.setJson(kUpdatePhone, R"({"success":false,"message":"号码已被占用"})");
        auto form = openForm<PhoneFormViewController>(QStringLiteral("无信息"));
        QCOMPARE(form->phoneField()->text(), QString()); // "无信息" starts empty
        QCOMPARE(form->phoneField()->placeholderText(), QStringLiteral("请输入要绑定的号码～"));
        typeInto(form->phoneField(), QStringLiteral("13912345678"));
        tapOk(form.get());
        // The form shows its own text and not the reply's message, unlike the password form, which
        // passes the server's words on.
        QTRY_VERIFY(toastsOn(form.get()).contains(QStringLiteral("更新电话失败")));
        QCOMPARE(stack->topViewController(), form.get());
        QCOMPARE(session.app->session.loginUserModel->phone, QStringLiteral("无信息"));
        QVERIFY(!overlayShown(form.get(), QStringLiteral("更新中")));
    }

    void bindingModeReturnsQuietly()
    {
        server.setJson(kUpdatePhone, R"({"success":true})");
        server.setJson(testsupport::pathOf(net::Tag::NoticePage),
                       R"({"data":[]})"); // the tab's own list, quietly
        // The record has no number, the state in which the binding form is called for.
        auto main = session.openMain({"notice"}, [] {
            auto user = testsupport::AppSession::defaultUser();
            user->phone = QString();
            return user;
        }());
        stack = main->mainTabBarController->selectedViewController();
        // Remembered before the push, to check that the form returns to this very screen.
        ViewController *list = stack->topViewController();
        // Opened as the repair-order list opens it.
        auto phone = std::make_shared<PhoneFormViewController>();
        phone->viewFrom = QStringLiteral("Login");
        stack->pushViewController(phone, true);
        QCOMPARE(stack->navigationBar()->titleText(), QStringLiteral("绑定手机号码"));
        // Binding offers no way back: there is no left item, and the loop below makes sure that no
        // other button than OK is visible in the bar.
        QVERIFY(phone->navigationItem().leftItems.isEmpty());
        for (QAbstractButton *b : stack->navigationBar()->findChildren<QAbstractButton *>())
            QVERIFY2(!b->isVisible() || imageOf(b) == QStringLiteral("title_ok"), qPrintable(b->objectName()));

        typeInto(phone->phoneField(), QStringLiteral("18612345678"));
        tapOk(phone.get());
        QTRY_COMPARE(stack->topViewController(), list);
        QCOMPARE(session.app->session.loginUserModel->phone, QStringLiteral("18612345678"));
        // In this mode success is silent, where the change form would leave a toast on the page it
        // returns to.
        QVERIFY(toastsOn(list).isEmpty());
    }
};

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
