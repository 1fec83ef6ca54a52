// The app-feedback form and the about page, opened from the more menu and
// used as a person would; taps go through the window so they hit what lies
// on top at that point.
#define QTEST_QPA_MOUSE_HANDLING

#include "account/AboutUsViewController.h"
#include "account/IdeaViewController.h"
#include "account/MoreApplicationViewController.h"
#include "platform/core/Application.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/View.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/KeyboardUi.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
const QString kFeedback = testsupport::pathOf(net::Tag::AppFeedback);
const QString kTip = QStringLiteral("欢迎您反馈意见和问题，这将会是Tavi进步的动力~");
using Fields = QList<QPair<QString, QString>>;
} // namespace

// Drives the real screens against a scripted server and judges them by what is visible, what is
// logged and what the server received. A test scripts its replies first, then opens the menu or
// the form, because a tap on OK posts at once. A successful send pops the form back to the menu,
// so waiting for the menu to be on top is how the tests wait for the end of a send.
class FeedbackTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the session goes before the server it was
    // prepared with.
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    std::shared_ptr<MoreApplicationViewController> menu;
    // Not owned; set by openMenu() and valid only while the session's main screen lives, hence
    // cleared in cleanup().
    NavigationController *stack = nullptr;

    // The more tab with no overflow modules: feedback is row 0, about row 2.
    void openMenu()
    {
        auto main = session.openMain({"notice"});
        tap(main->mainTabBarController->tabBar()->buttons().last());
        stack = main->mainTabBarController->selectedViewController();
        menu = std::dynamic_pointer_cast<MoreApplicationViewController>(stack->viewControllers().first());
        QVERIFY(menu);
    }
    // Gives null if the tap brought up some other screen. The pointer is not owned: once the form
    // has been popped, tests look at the menu and no longer at the form.
    IdeaViewController *openForm()
    {
        openMenu();
        tap(menu->tableView()->cellForRowAt(0));
        return qobject_cast<IdeaViewController *>(stack->topViewController());
    }
    // Chinese text arrives as an input method's commit, as it does from a
    // person's keyboard.
    void typeContent(IdeaViewController *form, const QString &text)
    {
        // The tap gives the text view the focus, which the key clicks and the later focus checks
        // count on.
        tap(form->contentView());
        // One character outside ASCII sends the whole text down the input method path: "ab" is
        // clicked key by key, "灯坏了" arrives in a single commit.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(form->contentView(), text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(form->contentView(), &commit);
    }
    static void tapOk(IdeaViewController *form) { tap(form->navigationItem().rightItems.last().widget); }
    bool overlayShown(ViewController *screen) const
    {
        return testsupport::shownOverlay(screen->view(), QStringLiteral("提交中"));
    }
    // Counts posts on the client's side, by their log line. The number can be read right after a
    // tap, without waiting for a request to reach the server.
    int postsLogged() const { return logs.count(QStringLiteral("请求添加意见")); }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    // Runs before each data row as well as each plain test, so counts of log lines start from zero
    // every time.
    void init()
    {
        logs.clear();
        session.start();
    }
    // Runs after a failed test too. The menu reference is dropped before the session stops, and
    // the model name is put back because the device description rows change it.
    void cleanup()
    {
        menu.reset();
        stack = nullptr;
        Device::current().model = QStringLiteral("iPhone");
        session.stop();
    }

    void formLayoutAndTyping()
    {
        IdeaViewController *form = openForm();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("意见反馈"));
        QVERIFY(menu->tabBarController()->isTabBarHidden());
        QWidget *v = form->view();
        QCOMPARE(viewWithTag(v, 12003), form->contactField());
        QCOMPARE(frameIn(form->contactField(), v), QRect(20, 20, 280, 33));
        QCOMPARE(form->contactField()->placeholderText(), QStringLiteral("您的手机号或是电子邮件地址"));
        QCOMPARE(viewWithTag(v, 12002), form->contentView());
        QCOMPARE(frameIn(form->contentView(), v), QRect(25, 70, 270, 90));
        QLabel *tip = form->contentTipLabel();
        QCOMPARE(viewWithTag(v, 12004), tip);
        QCOMPARE(frameIn(tip, v), QRect(32, 80, 250, 32));
        QCOMPARE(tip->text(), kTip);

        // The hint goes while there is text and comes back when it is gone.
        typeContent(form, QStringLiteral("ab"));
        // With text present the hint is both emptied and shrunk to nothing; two letters then need
        // two backspaces before it may return.
        QCOMPARE(tip->text(), QString());
        QCOMPARE(tip->size(), QSize(0, 0));
        QTest::keyClick(form->contentView(), Qt::Key_Backspace);
        QTest::keyClick(form->contentView(), Qt::Key_Backspace);
        // Measured against the text view's parent, not the page, so the position differs from the
        // (32, 80) above. The height is now 30 where the first layout had 32.
        QCOMPARE(frameIn(tip, form->contentView()->parentWidget()), QRect(12, 15, 250, 30));
        QCOMPARE(tip->text(), kTip);

        // The return key ends editing and adds no line break.
        typeContent(form, QStringLiteral("ab"));
        QVERIFY(form->contentView()->hasFocus());
        QTest::keyClick(form->contentView(), Qt::Key_Return);
        QVERIFY(!form->contentView()->hasFocus());
        QCOMPARE(form->contentView()->toPlainText(), QStringLiteral("ab"));
        // So does the keyboard's, a key of the done kind.
        tap(form->contentView());
        QCOMPARE(Keyboard::of(v)->keyLabel(QStringLiteral("return")), QStringLiteral("完成"));
        // This goes through the on-screen keyboard, while the check above sent a key event
        // straight to the text view. Both ways have to leave "ab" unchanged.
        QVERIFY(testsupport::tapKey(v, "return"));
        QVERIFY(!form->contentView()->hasFocus());
        QCOMPARE(form->contentView()->toPlainText(), QStringLiteral("ab"));

        tap(form->navigationItem().leftItems.first().widget);
        QCOMPARE(stack->topViewController(), menu.get());
        QVERIFY(!menu->tabBarController()->isTabBarHidden());
    }

    // The phone model goes by the model name's first letters and, for a
    // phone, the screen height less the status bar; other makers send none.
    void sendsTheDeviceDescription_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("phoneModel"); // null: no field
        QTest::newRow("4-inch phone") << "iPhone" << 568 << "iPhone5";
        QTest::newRow("3.5-inch phone") << "iPhone" << 480 << "iPhone4";
        // The status bar takes 20 off the height and the result must exceed 540: 561 leaves 541
        // and gives iPhone5, 560 leaves exactly 540 and gives iPhone4.
        QTest::newRow("just over 540") << "iPhone" << 561 << "iPhone5";
        QTest::newRow("exactly 540") << "iPhone" << 560 << "iPhone4";
        QTest::newRow("simulator name") << "iPhone Simulator" << 568 << "iPhone5";
        QTest::newRow("tablet") << "iPad" << 1024 << "iPad";
        // Tablets and music players repeat the phone heights to show that height plays no part
        // once the name begins with iPad or iPod.
        QTest::newRow("tablet of 4-inch height") << "iPad" << 568 << "iPad";
        QTest::newRow("tablet of 3.5-inch height") << "iPad" << 480 << "iPad";
        QTest::newRow("music player") << "iPod touch" << 568 << "iPod";
        QTest::newRow("music player of 3.5-inch height") << "iPod touch" << 480 << "iPod";
        QTest::newRow("other maker") << "Android" << 568 << QString();
        QTest::newRow("other device") << "Pixel" << 568 << QString();
        // The prefix match minds case and needs the whole prefix, so "iphone" and "iPh" both send
        // no phoneModel field.
        QTest::newRow("lower case") << "iphone" << 568 << QString();
        QTest::newRow("shorter than the prefix") << "iPh" << 568 << QString();
        QTest::newRow("no model name") << "" << 568 << QString();
    }
    void sendsTheDeviceDescription()
    {
        QFETCH(QString, model);
        QFETCH(int, height);
        QFETCH(QString, phoneModel);
        Device::current().model = model;
        // The kind is chosen from the row's height and the exact height is written afterwards, so
        // that the row's value stands. The 561 row, for example, runs as kind 3.5 with a height of
        // 561.
        Device::current().setKind(height >= 568 ? QStringLiteral("4") : QStringLiteral("3.5"));
        Device::current().screenHeight = height;
        Device::current().systemVersion = QStringLiteral("6.1");
        // The delay holds the reply back long enough for the overlay to be seen after the tap.
        server.setReply(kFeedback, ScriptedReply::json(R"({"success":true})").withDelay(100));
        IdeaViewController *form = openForm();
        // Only blanks still count as feedback; an empty contact is sent empty.
        typeContent(form, QStringLiteral("   "));
        tapOk(form);
        QVERIFY(overlayShown(form));
        QVERIFY(server.waitForRequest(kFeedback));

        // The fields are compared as a list, so their order counts too: phoneModel, when present,
        // sits between Brand and operatingSystem. A null phoneModel means the field is absent
        // altogether, not sent empty.
        Fields expected{{"email", ""}, {"content", "   "}, {"version", "qzsu_2.0"}, {"Brand", "Apple"}};
        if (!phoneModel.isNull())
            expected.append({QStringLiteral("phoneModel"), phoneModel});
        expected.append({QStringLiteral("operatingSystem"), QStringLiteral("6.1")});
        expected.append({QStringLiteral("netState"), QStringLiteral("WIFI")});
        QCOMPARE(server.lastRequest(kFeedback).formFields(), expected);

        QTRY_COMPARE(stack->topViewController(), menu.get());
        // Looks under the menu's view alone: the success message has to appear on the screen the
        // user returns to, not on the form that has just gone.
        const QStringList onMenu = [this] {
            QStringList texts;
            for (Toast *t : menu->view()->findChildren<Toast *>())
                if (t->isVisible())
                    texts << t->text();
            return texts;
        }();
        QCOMPARE(onMenu, QStringList{QStringLiteral("提交成功")});
    }

    void emptyTextAndSecondTapsSendNothing()
    {
        // 300 ms keeps the first send open while the second and third taps arrive.
        server.setReply(kFeedback, ScriptedReply::json(R"({"success":true})").withDelay(300));
        IdeaViewController *form = openForm();
        testsupport::typeInto(form->contactField(), QStringLiteral("a@b.cn"));
        tapOk(form);
        // The check for empty text comes before anything is posted, and it leaves the form not
        // submitting; otherwise the tap after typing would be ignored.
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("内容为空可不能提交哦")});
        QCOMPARE(postsLogged(), 0);
        QVERIFY(!form->isSubmitting());

        typeContent(form, QStringLiteral("灯坏了"));
        tapOk(form);
        QVERIFY(form->isSubmitting());
        // The overlay covers the form; the bar's OK button stays reachable.
        tapOk(form);
        tapOk(form);
        QCOMPARE(postsLogged(), 1);
        QVERIFY(server.waitForRequest(kFeedback));
        QCOMPARE(server.lastRequest(kFeedback).field(QStringLiteral("email")), QStringLiteral("a@b.cn"));
        QTRY_COMPARE(stack->topViewController(), menu.get());
        // Counted after the form has closed, to confirm on the server's side what the log count
        // said earlier.
        QCOMPARE(server.requestCount(kFeedback), 1);
    }

    void refusedAndFailedSendsCanBeRepeated()
    {
        // Queued replies are used in order, one per request. The attempt made against the dead
        // server takes none, so the refusal answers the first send and the success answers the
        // third.
        server.queueReply(kFeedback, ScriptedReply::json(R"({"success":false})"));
        server.queueReply(kFeedback, ScriptedReply::json(R"({"success":true})"));
        IdeaViewController *form = openForm();
        typeContent(form, QStringLiteral("反馈"));
        tapOk(form);
        QTRY_COMPARE(toastTexts(), QStringList{QStringLiteral("提交失败")});
        QVERIFY(!overlayShown(form));
        QVERIFY(!form->isSubmitting());
        QCOMPARE(stack->topViewController(), form);
        QCOMPARE(form->contentView()->toPlainText(), QStringLiteral("反馈"));

        {
            // Lives only for this block; leaving it lets the last send reach the real server
            // again.
            testsupport::DeadServer dead;
            tapOk(form);
            QTRY_VERIFY(currentAlert());
        }
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        // The alert has to go first, since taps hit whatever lies on top and would not reach the
        // OK button.
        currentAlert()->pressButton(0);
        QVERIFY(!overlayShown(form));
        QVERIFY(!form->isSubmitting());
        QCOMPARE(form->contentView()->toPlainText(), QStringLiteral("反馈"));

        tapOk(form);
        // Two, not three: the failed attempt in between never reached this server.
        QVERIFY(server.waitForRequests(kFeedback, 2));
        QTRY_COMPARE(stack->topViewController(), menu.get());
    }

    void aboutPageDialsFromItsStrip()
    {
        openMenu();
        tap(menu->tableView()->cellForRowAt(2));
        auto *about = qobject_cast<AboutUsViewController *>(stack->topViewController());
        QVERIFY(about);
        QCOMPARE(about->title(), QStringLiteral("关于Dovrin"));
        QWidget *v = about->view();
        QStringList texts;
        // findChildren() walks the children in order, so the comparison fixes the order of the
        // labels as well as their texts. Labels without text, such as one showing only an image,
        // are left out.
        for (QLabel *l : v->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        QCOMPARE(texts,
                 (QStringList{"Tarvex iPhone版", "v2.0", "客服电话：0000-0000000", "版权所有者", "Copyright © Tarvex",
                              "Rights Holder"}));
        QAbstractButton *strip = about->phoneStrip();
        QCOMPARE(frameIn(strip, v), QRect(18, 246, 284, 46));

        // Each dial shows up as one urlOpened signal, so the spy's size is the number of dials so
        // far.
        QSignalSpy opens(&Application::instance(), &Application::urlOpened);
        // The logo and the version line do nothing.
        for (QLabel *l : v->findChildren<QLabel *>())
            if (l->parentWidget() == v)
                tap(l);
        QCOMPARE(opens.size(), 0);
        // The label, the arrow and the strip's empty middle all dial.
        const QList<QLabel *> inStrip = strip->findChildren<QLabel *>();
        QCOMPARE(inStrip.size(), 2);
        tap(inStrip[0]);
        tap(inStrip[1]);
        tap(strip);
        QCOMPARE(opens.size(), 3);
        for (const QList<QVariant> &open : opens)
            QCOMPARE(open.first().toUrl(), QUrl(QStringLiteral("tel:0000-0000000")));
        // Nothing but the first page of the notice tab below the menu.
        for (const testsupport::RecordedRequest &r : server.requests())
            QCOMPARE(r.path, testsupport::pathOf(net::Tag::NoticePage));
    }
};

QTEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
