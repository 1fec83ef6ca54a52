// The reporter's changes of a finished order, driven from the order detail
// as a user would, against the loopback server: the re-fix with its reason,
// the acceptance with its rating, the way back to the detail's opener, the
// failures, double taps and the retry after half a success.

#include "platform/screens/NavigationController.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"
#include "repair/OrderOpening.h"
#include "repair/ReFixAcceptViewController.h"
#include "repair/RepairDetailViewController.h"
#include "repair/UpdateAffirmViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/Opener.h"
#include "ui/PickerField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
using Opener = testsupport::OpenerScreen; // the list or feed that opened the detail
// Paths are looked up by the tags the app itself uses, so the scripted replies and the request
// counts refer to the same addresses as its requests.
const QString kDetail = testsupport::pathOf(net::Tag::OrderDetail);
const QString kRefix = testsupport::pathOf(net::Tag::RequestRefix);
const QString kFeedback = testsupport::pathOf(net::Tag::SaveFeedback);
const QString kTypes = testsupport::pathOf(net::Tag::AssessTypes);
const QString kAffirm = testsupport::pathOf(net::Tag::Affirm);
const QString kRefixAffirm = testsupport::pathOf(net::Tag::RefixAffirm);
const QString kAssess = testsupport::pathOf(net::Tag::Assess);
const QString kRead = testsupport::pathOf(net::Tag::IndexRead);

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
// The reply to every changing request here. With false the request arrives but is turned down,
// unlike with a DeadServer, where it never gets through.
QByteArray success(bool ok)
{
    return json({{"success", ok}});
}
// The values come back in later checks: 77 and "1" are the formId and formType each change has to
// send, and the status decides which acceptance request is used.
QByteArray order(const QString &status)
{
    return json({{"data",
                  QJsonObject{{"repairFormId", 77},
                              {"formType", "1"},
                              {"status", status},
                              {"itemPname", "水电"},
                              {"itemName", "灯管"},
                              {"pictureCount", "0"}}}});
}
// The middle code is a number while the others are strings; the client has to send it back as the
// text "2".
QByteArray typesReply()
{
    return json({{"data",
                  QJsonArray{QJsonObject{{"assessTypeCode", "A1"}, {"assessTypeName", "满意"}},
                             QJsonObject{{"assessTypeCode", 2}, {"assessTypeName", "一般"}},
                             QJsonObject{{"assessTypeCode", "A3"}, {"assessTypeName", "不满意"}}}}});
}

// Who opened the detail. It decides which opener is passed on, whether a read mark is sent first,
// and whether a re-fix sets the refresh flag.
enum class From { List, Feed };
} // namespace

// Most tests take the same path: openRefix or openAffirm opens the detail, waits for its button
// and picks from the sheet; the test then scripts the server, taps confirm and calls
// verifyReturned. Server and session serve all tests, while the stack, opener and detail are made
// anew by openDetail and dropped in cleanup. Requests are counted twice over, by the app's log for
// attempts and by the server for arrivals.
class TestOrderChange : public QObject {
    Q_OBJECT

    testsupport::TestServer server;
    // Declared after the server it is prepared with, so it is destroyed first.
    testsupport::AppSession session;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Opener> opener;
    // The fixture's own hold on the detail keeps it readable after it has left the stack;
    // detailGoesWithTheWayBack gives this hold up on purpose.
    std::shared_ptr<RepairDetailViewController> detail;
    testsupport::LogRecorder logs;

    // Counts attempts, including those that reach no server: in refixFailures the log has three
    // re-fix requests, one of them made while the connection was down.
    int logged(const QString &text) const { return logs.count(text); }

    // The opener alone on its stack, then the detail of an order in this
    // status opened from it the way the list or the feed opens it.
    void openDetail(const QString &status, From from)
    {
        opener = std::make_shared<Opener>();
        nav = session.showAlone(opener);
        // Replies are set before the push, because the detail asks for its order as soon as it is
        // opened.
        server.setJson(kDetail, order(status));
        server.setJson(kTypes, typesReply());
        if (from == From::Feed)
            server.setJson(kRead, success(true));
        const OrderOpening::Opener by = from == From::Feed
            ? OrderOpening::Opener::feed(opener, QStringLiteral("12"))
            : OrderOpening::Opener::orderList(opener, QStringLiteral("3"), 1, QString());
        // Id, type and status agree with the order() reply, so the opening and the loaded order
        // describe the same one.
        detail = std::make_shared<RepairDetailViewController>(
            OrderOpening::of({QStringLiteral("77"), QStringLiteral("1"), status}, by));
        detail->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(detail, false);
        // The button comes with the loaded order, so waiting for it means waiting for the reply.
        QTRY_VERIFY(actionButton());
        // The feed's read mark has set its flag; what follows starts clean.
        if (from == From::Feed) {
            // The mark arrives on its own time. Without this wait it could set the flag after it
            // has been cleared, and returnFlags would blame the re-fix.
            QTRY_COMPARE(logged("处理已读成功"), 1);
            QVERIFY(opener->refresh);
            opener->refresh = false;
        }
    }

    // The detail's bar button on the right, once it offers one.
    QAbstractButton *actionButton() const
    {
        // An item without a widget gives a null cast and is skipped. Before the order has loaded
        // the result is null.
        for (const BarButtonItem &item : detail->navigationItem().rightItems)
            if (auto *button = qobject_cast<QAbstractButton *>(item.widget.data()))
                return button;
        return nullptr;
    }

    // The reporter's sheet, and one of its buttons: 0 accepts, 1 asks for a re-fix.
    template <class Screen>
    std::shared_ptr<Screen> chooseFromSheet(int index)
    {
        // Returns null when no sheet opens, when the button leads to another kind of screen, or
        // when the screen does not show in time. Callers check for that before they use it.
        tap(actionButton());
        CustomActionSheet *sheet = nullptr;
        // A closed sheet may still be a child of the view, so only a visible one counts.
        for (CustomActionSheet *s : nav->view()->findChildren<CustomActionSheet *>())
            if (s->isVisible())
                sheet = s;
        if (!sheet)
            return nullptr;
        tap(sheet->button(index));
        auto screen = std::dynamic_pointer_cast<Screen>(nav->viewControllers().last());
        // Waits until the screen is visible, since the tests tap on it straight away.
        if (screen && !QTest::qWaitFor([&] { return screen->isVisible(); }))
            return nullptr;
        return screen;
    }

    std::shared_ptr<ReFixAcceptViewController> openRefix(From from = From::List)
    {
        openDetail(QStringLiteral("3"), from);
        return chooseFromSheet<ReFixAcceptViewController>(1);
    }
    std::shared_ptr<UpdateAffirmViewController> openAffirm(const QString &status = QStringLiteral("3"),
                                                           From from = From::List)
    {
        openDetail(status, from);
        auto affirm = chooseFromSheet<UpdateAffirmViewController>(0);
        // Waits for the assessment types, without which the rating field does not react. A test in
        // which they never arrive has to call chooseFromSheet itself, as assessTypes does.
        if (affirm && !QTest::qWaitFor([&] { return !affirm->loading; }))
            return nullptr;
        return affirm;
    }

    // Searches from the window down, so the button is found even when it lies outside the screen's
    // own view.
    static QAbstractButton *confirm(ViewController &screen)
    {
        return screen.view()->window()->findChild<QAbstractButton *>(QStringLiteral("confirmButton"));
    }
    // Types key by key; keys beyond ASCII come as the text of a key event,
    // as a phone keyboard sends them.
    void type(QPlainTextEdit *edit, const QString &text)
    {
        edit->setFocus();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Closed pickers may still hang on the view, so null here means that none is open.
    ActionSheetListPicker *picker(ViewController &screen) const
    {
        for (ActionSheetListPicker *p : screen.view()->findChildren<ActionSheetListPicker *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    // Chooses a rating as a user would and returns once the field shows its name. `row` has to be
    // an index into assessNameArray. A failed check leaves only this helper.
    void choose(UpdateAffirmViewController &affirm, int row)
    {
        tap(affirm.affirmTextField);
        ActionSheetListPicker *p = picker(affirm);
        QVERIFY(p);
        p->selectRow(row);
        tap(p->doneButton());
        QTRY_COMPARE(affirm.affirmTextField->text(), affirm.assessNameArray.at(row));
    }

    // Back on the opener alone, with the text centred at (160, 568 - 150)
    // on its view.
    void verifyReturned(const QString &text)
    {
        // One controller left means that the change screen and the detail have both gone.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(nav->topViewController(), opener.get());
        // Reads the fixture's detail, so a test that has let go of it cannot use this helper.
        QVERIFY(detail->backUp());
        const QList<Toast *> toasts = opener->view()->findChildren<Toast *>();
        // Exactly one toast: a result reported twice would fail here.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), text);
        // 568 - 150 is 418. QRectF gives the exact middle, where QRect would round it; one pixel
        // either way is allowed for odd sizes.
        const QPointF centre = QRectF(toasts.first()->geometry()).center();
        QVERIFY2(qAbs(centre.x() - 160) <= 1 && qAbs(centre.y() - 418) <= 1,
                 qPrintable(QStringLiteral("toast centred at %1,%2").arg(centre.x()).arg(centre.y())));
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    // Log counts therefore start at zero in every test and every data row.
    void init() { logs.clear(); }
    void cleanup()
    {
        // The screens are let go before the stack and the stack before the session stops, so none
        // of them is still held here when it does.
        detail.reset();
        opener.reset();
        nav.reset();
        session.stop();
    }

    void refixScreen()
    {
        auto refix = openRefix();
        QVERIFY(refix);
        QCOMPARE(refix->title(), QString("申请返修"));
        QCOMPARE(refix->repairFormId, QString("77"));
        QCOMPARE(refix->origin.repairDetailViewController.lock(),
                 std::static_pointer_cast<orderchange::Detail>(detail));
        // The origin holds the opener as ui::Refreshable. The cast turns the pointer into that
        // base, so the same kind of address is compared.
        QCOMPARE(refix->origin.studentRepairViewController.lock().get(), static_cast<ui::Refreshable *>(opener.get()));
        QCOMPARE(refix->reFixTextView->geometry(), QRect(18, 20, 280, 160));
        // Focus may come only after the screen has been shown, so it is awaited.
        QTRY_VERIFY(refix->reFixTextView->hasFocus()); // the keyboard at once
        QCOMPARE(refix->plaLabel->text(), QString("请写下你申请返修的原因哦，亲～"));
        QCOMPARE(refix->plaLabel->geometry(), QRect(30, 30, 200, 13));

        // Typing hides the placeholder, deleting every character brings it back.
        QTest::keyClicks(refix->reFixTextView, "ab");
        QCOMPARE(refix->plaLabel->text(), QString());
        // Text and rectangle are both emptied, so the label neither draws nor takes up room while
        // there is a reason.
        QCOMPARE(refix->plaLabel->geometry(), QRect());
        // Two characters, two deletions: the placeholder returns only when the text is empty
        // again.
        QTest::keyClick(refix->reFixTextView, Qt::Key_Backspace);
        QTest::keyClick(refix->reFixTextView, Qt::Key_Backspace);
        QCOMPARE(refix->plaLabel->text(), QString("请写下你申请返修的原因哦，亲～"));
        QCOMPARE(refix->plaLabel->geometry(), QRect(30, 30, 200, 13));

        // The back button leaves the re-fix screen alone and sends nothing.
        QAbstractButton *back = nullptr;
        // Screens further down the stack can have back buttons too; only the visible one is meant.
        for (ImageBarButton *b : nav->view()->findChildren<ImageBarButton *>())
            if (b->isVisible() && b->imageName() == "title_back")
                back = b;
        QVERIFY(back);
        tap(back);
        QTRY_COMPARE(nav->topViewController(), detail.get());
        QCOMPARE(logged("请求报修单返修"), 0);
        // Going back by hand is not a finished change, so the detail is not marked for the way
        // back.
        QVERIFY(!detail->backUp());
    }

    // Only the empty reason is none: spaces are saved as a message.
    void refixReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("text") << "灯还是不亮";
    }
    void refixReason()
    {
        QFETCH(QString, reason);
        auto refix = openRefix();
        QVERIFY(refix);
        server.setJson(kRefix, success(true));
        server.setJson(kFeedback, success(true));
        type(refix->reFixTextView, reason);
        // Makes sure that every character arrived, spaces included, before the request is judged
        // by them.
        QCOMPARE(refix->reFixTextView->toPlainText(), reason);
        tap(confirm(*refix));
        verifyReturned("申请返修成功");
        const auto filed = server.requests(kRefix);
        QCOMPARE(filed.size(), 1);
        // Compares names, values and their order; a further field would fail too.
        QCOMPARE(filed.first().formFields(), (QList<QPair<QString, QString>>{{"formId", "77"}, {"formType", "1"}}));
        if (reason.isEmpty()) {
            // No attempt in the log and no request at the server: the step was left out, not tried
            // in vain.
            QCOMPARE(logged("请求添加返修理由"), 0);
            QCOMPARE(server.requestCount(kFeedback), 0);
        } else {
            QCOMPARE(server.requestCount(kFeedback), 1);
            // The three spaces have to arrive untrimmed in `content`.
            QCOMPARE(server.lastRequest(kFeedback).formFields(),
                     (QList<QPair<QString, QString>>{{"repairFormId", "77"}, {"userId", "1001"}, {"content", reason}}));
        }
    }

    // The opener gets the refresh flag from a re-fix only when it is a
    // list; from an acceptance always. Either way it ends alone on the
    // stack with the result toast.
    void returnFlags_data()
    {
        QTest::addColumn<bool>("acceptance");
        QTest::addColumn<bool>("fromFeed");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("re-fix from a list") << false << false << true;
        QTest::newRow("re-fix from the feed") << false << true << false;
        QTest::newRow("acceptance from a list") << true << false << true;
        QTest::newRow("acceptance from the feed") << true << true << true;
    }
    void returnFlags()
    {
        QFETCH(bool, acceptance);
        QFETCH(bool, fromFeed);
        QFETCH(bool, refresh);
        const From from = fromFeed ? From::Feed : From::List;
        std::shared_ptr<ViewController> screen;
        if (acceptance)
            screen = openAffirm(QStringLiteral("3"), from);
        else
            screen = openRefix(from);
        QVERIFY(screen);
        // Neither a reason nor a rating is given, so a single request settles either change and no
        // other reply is needed.
        server.setJson(kRefix, success(true));
        server.setJson(kAffirm, success(true));
        tap(confirm(*screen));
        verifyReturned(acceptance ? "确认验收成功" : "申请返修成功");
        // The flag was false beforehand: a list's opener is new, and for the feed openDetail
        // cleared what the read mark had set.
        QCOMPARE(opener->refresh, refresh);
    }

    // The change screens hold the detail weakly and keep what the way back
    // needs: with the stack its only holder, the way back still ends on the
    // opener with its flag and the result, and the detail then goes though
    // the change screen is still held.
    void detailGoesWithTheWayBack_data()
    {
        QTest::addColumn<bool>("acceptance");
        QTest::newRow("re-fix") << false;
        QTest::newRow("acceptance") << true;
    }
    void detailGoesWithTheWayBack()
    {
        QFETCH(bool, acceptance);
        const std::shared_ptr<ViewController> screen =
            acceptance ? std::shared_ptr<ViewController>(openAffirm()) : openRefix();
        QVERIFY(screen);
        // Watches the detail without keeping it. With the fixture's hold given up next, the stack
        // is the only holder.
        const std::weak_ptr<RepairDetailViewController> alive = detail;
        detail.reset();
        server.setJson(kRefix, success(true));
        server.setJson(kAffirm, success(true));
        tap(confirm(*screen));
        // These checks repeat most of verifyReturned, which cannot be used here because it reads
        // the fixture's detail.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(nav->topViewController(), opener.get());
        QVERIFY(opener->refresh);
        const QList<Toast *> toasts = opener->view()->findChildren<Toast *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), acceptance ? QString("确认验收成功") : QString("申请返修成功"));
        // The change screen is still held by `screen`, so the detail can go only if that screen
        // does not own it.
        QTRY_VERIFY(alive.expired());
    }

    // A failed reply or a failed connection keeps the screen and the
    // reason; the next tap starts again where it failed.
    void refixFailures()
    {
        auto refix = openRefix();
        QVERIFY(refix);
        type(refix->reFixTextView, "门锁坏了");

        // A reply that cannot be read counts as a refusal: it gives the failure toast and not the
        // connection alert.
        server.setJson(kRefix, "not json");
        tap(confirm(*refix));
        QTRY_COMPARE(toastTexts(), QStringList{"申请返修失败"});
        QCOMPARE(nav->topViewController(), refix.get());
        QCOMPARE(refix->reFixTextView->toPlainText(), QString("门锁坏了"));

        {
            // Connections fail as long as this object lives. The braces end it, so the tap after
            // them reaches the real server again.
            testsupport::DeadServer dead;
            tap(confirm(*refix));
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QString("无法连接"));
            // Closed here, or it would still lie over the screen at the next tap.
            currentAlert()->close();
        }
        QCOMPARE(nav->topViewController(), refix.get());
        // The reason is sent only after the re-fix itself has gone through, and so far none has.
        QCOMPARE(server.requestCount(kFeedback), 0);

        server.setJson(kRefix, success(true));
        server.setJson(kFeedback, success(true));
        tap(confirm(*refix));
        verifyReturned("申请返修成功");
        // Three attempts: the unreadable reply, the dead connection and the one that worked.
        QCOMPARE(logged("请求报修单返修"), 3);
    }

    // A tap while a submission runs sends nothing more.
    void doubleTaps_data()
    {
        QTest::addColumn<bool>("acceptance");
        QTest::newRow("re-fix") << false;
        QTest::newRow("acceptance") << true;
    }
    void doubleTaps()
    {
        QFETCH(bool, acceptance);
        std::shared_ptr<ViewController> screen;
        if (acceptance)
            screen = openAffirm();
        else
            screen = openRefix();
        QVERIFY(screen);
        const QString path = acceptance ? kAffirm : kRefix;
        const QString sent = acceptance ? "请求报修单确认" : "请求报修单返修";
        // The delay keeps the submission open long enough for the extra taps to fall into it.
        server.setReply(path, ScriptedReply::json(success(true)).withDelay(300));
        tap(confirm(*screen));
        // Once the request has arrived the submission is surely running, so the two taps that
        // follow are tested against it and not against an idle screen.
        QVERIFY(server.waitForRequest(path));
        tap(confirm(*screen));
        tap(confirm(*screen));
        verifyReturned(acceptance ? "确认验收成功" : "申请返修成功");
        // The log shows that no second attempt was started, the server that none arrived.
        QCOMPARE(logged(sent), 1);
        QCOMPARE(server.requestCount(path), 1);
    }

    // The re-fix stands once the first request went through: after a failed
    // reason (reply or connection) a retry sends only the reason.
    void refixHalfSuccess()
    {
        auto refix = openRefix();
        QVERIFY(refix);
        type(refix->reFixTextView, "还是漏水");
        server.setJson(kRefix, success(true));
        // The first request succeeds and the second is turned down, which leaves the change half
        // done.
        server.setJson(kFeedback, success(false));
        tap(confirm(*refix));
        // The user sees the ordinary failure toast although the re-fix has been filed.
        QTRY_COMPARE(toastTexts(), QStringList{"申请返修失败"});
        QCOMPARE(nav->topViewController(), refix.get());

        {
            testsupport::DeadServer dead;
            // This retry goes straight to the reason; the re-fix is not asked for again, as the
            // counts at the end show.
            tap(confirm(*refix));
            QTRY_VERIFY(currentAlert());
            currentAlert()->close();
        }

        server.setJson(kFeedback, success(true));
        tap(confirm(*refix));
        verifyReturned("申请返修成功");
        QCOMPARE(server.requestCount(kFeedback), 2); // the failed one and the last
        QCOMPARE(server.requestCount(kRefix), 1);
        QCOMPARE(logged("请求报修单返修"), 1);
        // One more than the server saw, since the attempt on the dead connection is in the log
        // only.
        QCOMPARE(logged("请求添加返修理由"), 3);
        QCOMPARE(server.lastRequest(kFeedback).field("content"), QString("还是漏水"));
    }

    void affirmScreen()
    {
        auto affirm = openAffirm();
        QVERIFY(affirm);
        QCOMPARE(affirm->title(), QString("确认验收"));
        QCOMPARE(affirm->status, QString("3"));
        QCOMPARE(server.lastRequest(kTypes).method, QByteArray("GET"));
        // Names keep the order of the reply, so a picker row is also the index of its type.
        QCOMPARE(affirm->assessNameArray, (QStringList{"满意", "一般", "不满意"}));
        ui::PickerField *field = affirm->affirmTextField;
        QCOMPARE(field->geometry(), QRect(43, 55, 128, 28));
        QCOMPARE(field->text(), QString("请选择"));
        QLabel *prompt = nullptr;
        for (QLabel *l : affirm->view()->findChildren<QLabel *>())
            if (l->text() == "请对我们的服务做出评价吧～")
                prompt = l;
        QVERIFY(prompt);
        QCOMPARE(prompt->geometry(), QRect(43, 26, 200, 15));

        // The picker opens at the first row, then at the row chosen last; the
        // field never takes the focus, so no keyboard shows.
        tap(field);
        ActionSheetListPicker *p = picker(*affirm);
        QVERIFY(p);
        QCOMPARE(p->rows(), affirm->assessNameArray);
        QCOMPARE(p->selectedIndex(), 0);
        QCOMPARE(p->title(), QString());
        QVERIFY(!field->hasFocus());
        // Cancelling leaves everything as it was: the field still shows its prompt and no rating
        // counts as chosen.
        tap(p->cancelButton());
        QTRY_VERIFY(!picker(*affirm));
        QCOMPARE(field->text(), QString("请选择"));
        QVERIFY(!affirm->assessChosen());

        choose(*affirm, 2);
        tap(field);
        p = picker(*affirm);
        QVERIFY(p);
        // The row chosen last is remembered, and the cancel that follows does not undo it.
        QCOMPARE(p->selectedIndex(), 2);
        QVERIFY(!field->hasFocus());
        tap(p->cancelButton());
        QTRY_VERIFY(!picker(*affirm));
        QCOMPARE(field->text(), QString("不满意"));

        // Focus alone (a tab key) opens nothing.
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(!picker(*affirm));
    }

    // The status picks the acceptance request; a chosen rating follows it.
    void affirmRequests_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("row"); // -1: no rating chosen
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("assessType");
        QTest::addColumn<QString>("toast");
        // Status 3 leads to the plain acceptance, 6 to the acceptance of a re-fix. The toast
        // depends on the rating instead: with one it is the shorter text.
        QTest::newRow("3 unrated") << "3" << -1 << kAffirm << ""
                                   << "确认验收成功";
        QTest::newRow("6 unrated") << "6" << -1 << kRefixAffirm << ""
                                   << "确认验收成功";
        // Row 1 is the type whose code is the number 2 in the reply; it has to be sent as the text
        // "2".
        QTest::newRow("3 rated") << "3" << 1 << kAffirm << "2"
                                 << "验收成功";
        QTest::newRow("6 rated") << "6" << 0 << kRefixAffirm << "A1"
                                 << "验收成功";
    }
    void affirmRequests()
    {
        QFETCH(QString, status);
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(QString, assessType);
        QFETCH(QString, toast);
        auto affirm = openAffirm(status);
        QVERIFY(affirm);
        // Both acceptance paths would succeed, so a wrong choice of path shows in the counts below
        // and not as a failed request.
        server.setJson(kAffirm, success(true));
        server.setJson(kRefixAffirm, success(true));
        server.setJson(kAssess, success(true));
        if (row >= 0)
            choose(*affirm, row);
        tap(confirm(*affirm));
        verifyReturned(toast);
        // Within this test the name hides the helper function order().
        const QList<QPair<QString, QString>> order{{"formId", "77"}, {"formType", "1"}};
        QCOMPARE(server.requestCount(path), 1);
        QCOMPARE(server.lastRequest(path).formFields(), order);
        // The path for the other status must not have been called at all.
        QCOMPARE(server.requestCount(path == kAffirm ? kRefixAffirm : kAffirm), 0);
        if (row < 0) {
            QCOMPARE(logged("请求添加报修单评价"), 0);
        } else {
            QCOMPARE(server.requestCount(kAssess), 1);
            // The rating names the order again, with its code added as the last field.
            QCOMPARE(server.lastRequest(kAssess).formFields(),
                     (order + QList<QPair<QString, QString>>{{"assessType", assessType}}));
        }
    }

    // The assessment types: the field does nothing until they arrive, and
    // forever when the reply has none; accepting still works.
    void assessTypes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Three ways to have no types: an empty list, a reply without the list, and no JSON at
        // all.
        QTest::newRow("empty list") << json({{"data", QJsonArray{}}});
        QTest::newRow("no data") << json({{"success", true}});
        QTest::newRow("not json") << QByteArray("<html>");
    }
    void assessTypes()
    {
        QFETCH(QByteArray, reply);
        openDetail(QStringLiteral("3"), From::List);
        // Set after openDetail, which has just scripted the normal types, and before the screen
        // that asks for them opens. The delay leaves time to tap while they are on their way.
        server.setReply(kTypes, ScriptedReply::json(reply).withDelay(300));
        // openAffirm would wait for loading to end, which never happens in this test.
        auto affirm = chooseFromSheet<UpdateAffirmViewController>(0);
        QVERIFY(affirm);
        QVERIFY(affirm->loading);
        tap(affirm->affirmTextField); // still loading
        QVERIFY(!picker(*affirm));
        QTRY_COMPARE(toastTexts(), QStringList{"获取评价项失败"});
        // Loading stays set after the failure, and that is what keeps the field from opening a
        // picker over nothing.
        QVERIFY(affirm->loading);
        tap(affirm->affirmTextField);
        QVERIFY(!picker(*affirm));

        server.setJson(kAffirm, success(true));
        tap(confirm(*affirm));
        // Accepting needs no types: without a chosen rating the acceptance request alone completes
        // it.
        verifyReturned("确认验收成功");
        QCOMPARE(logged("请求添加报修单评价"), 0);
    }

    void affirmFailures_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        // Each kind of acceptance has its own failure text, so the toast also tells which request
        // was refused.
        QTest::newRow("acceptance") << "3" << kAffirm << "确认验收失败";
        QTest::newRow("re-fix acceptance") << "6" << kRefixAffirm << "确认返修验收失败";
    }
    void affirmFailures()
    {
        QFETCH(QString, status);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        auto affirm = openAffirm(status);
        QVERIFY(affirm);
        // A rating is chosen first, so that the test can see it held back now and sent at the end.
        choose(*affirm, 1);
        server.setJson(path, success(false));
        tap(confirm(*affirm));
        QTRY_COMPARE(toastTexts(), QStringList{toast});
        QCOMPARE(nav->topViewController(), affirm.get());
        {
            testsupport::DeadServer dead;
            tap(confirm(*affirm));
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QString("无法连接"));
            currentAlert()->close();
        }
        QCOMPARE(nav->topViewController(), affirm.get());
        // No rating may be sent for an acceptance that has not gone through.
        QCOMPARE(server.requestCount(kAssess), 0);
        QVERIFY(!detail->backUp());

        server.setJson(path, success(true));
        server.setJson(kAssess, success(true));
        tap(confirm(*affirm));
        verifyReturned("验收成功");
        // The refused request and the last one. The attempt on the dead connection never arrived.
        QCOMPARE(server.requestCount(path), 2);
        // Row 1, chosen before both failures, is still the one sent.
        QCOMPARE(server.lastRequest(kAssess).field("assessType"), QString("2"));
    }

    // The acceptance stands once its request went through: after a failed
    // rating (reply or connection) a retry sends only the rating.
    void affirmHalfSuccess()
    {
        auto affirm = openAffirm(QStringLiteral("6"));
        QVERIFY(affirm);
        // Row 2 has the code A3. The rating that is accepted in the end must not be this one.
        choose(*affirm, 2);
        server.setJson(kRefixAffirm, success(true));
        server.setJson(kAssess, success(false));
        tap(confirm(*affirm));
        // A refused rating shows the acceptance's failure text, although the acceptance itself
        // stands.
        QTRY_COMPARE(toastTexts(), QStringList{"确认验收失败"});
        QCOMPARE(nav->topViewController(), affirm.get());
        {
            testsupport::DeadServer dead;
            tap(confirm(*affirm));
            QTRY_VERIFY(currentAlert());
            currentAlert()->close();
        }
        choose(*affirm, 0); // a new choice goes with the retry
        server.setJson(kAssess, success(true));
        tap(confirm(*affirm));
        verifyReturned("验收成功");
        // Three taps on confirm, one acceptance: once it has gone through, a retry starts at the
        // rating.
        QCOMPARE(server.requestCount(kRefixAffirm), 1);
        QCOMPARE(logged("请求报修单返修确认"), 1);
        QCOMPARE(server.requestCount(kAssess), 2);
        // A1 belongs to row 0, chosen just before the last tap, so the retry reads the field again
        // and does not resend the old choice.
        QCOMPARE(server.lastRequest(kAssess).field("assessType"), QString("A1"));
        // With status 6 the plain acceptance is never tried, not even in a retry.
        QCOMPARE(logged("请求报修单确认"), 0);
    }
};

QTEST_MAIN(TestOrderChange)
#include "tst_orderchange.moc"
