// The message board, the new-message form and the message thread, driven as
// a user would against the loopback server.

#include "account/MoreApplicationViewController.h"
#include "app/MainViewController.h"
#include "info/MessageBoardFormViewController.h"
#include "info/MessageBoardSonViewController.h"
#include "info/MessageBoardViewController.h"
#include "net/NetworkModule.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"
#include "platform/screens/Window.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/TextView.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/KeyboardUi.h"
#include "support/ListGestures.h"
#include "support/ReplyScript.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/Opener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::dataPage;
using testsupport::frameIn;
using testsupport::keyboardBandProblem;
using testsupport::labelText;
using testsupport::lastRow;
using testsupport::loading;
using testsupport::pull;
using testsupport::ScriptedReply;
using testsupport::scrollToEnd;
using testsupport::shownOverlay;
using testsupport::tap;
using testsupport::tapKey;
using testsupport::tapRow;
using testsupport::toastTexts;
using testsupport::typeInto;

namespace {
// Plays a user working through the message board, the new-message form and a message thread, and
// checks both the screens and the requests they send. A test first scripts the replies for each
// path, then opens a screen through openBoard(), openForm() or openThread(), acts on it with taps,
// keys and drags, and compares widgets and recorded form fields. Replies must be scripted before
// the screen opens, because opening it starts the loading. To show that something was not sent,
// tests often provoke a further request and check that it is the next one to arrive. The current
// navigation stack and board are shared members that cleanup() releases.
const QString kBoard = testsupport::pathOf(net::Tag::BoardPage);
const QString kThread = testsupport::pathOf(net::Tag::ThreadPage);
const QString kSave = testsupport::pathOf(net::Tag::SaveMessage);
const QString kTypes = testsupport::pathOf(net::Tag::MessageTypes);
const QString kIndexRead = testsupport::pathOf(net::Tag::IndexRead);

// Builds one record with complete defaults, already read and written by user 1002, who is not the
// signed-in 1001. Values in fields replace the defaults of the same key, so a test names just what
// it cares about.
QJsonObject message(int id, const QJsonObject &fields = {})
{
    QJsonObject m{{"messageId", id},
                  {"title", QStringLiteral("建议%1").arg(id)},
                  {"typeName", "宿舍"},
                  {"createName", "李四"},
                  {"createUserId", 1002},
                  {"count", 2},
                  {"createDate", "2014-03-20 10:00"},
                  {"isRead", "1"},
                  {"content", QStringLiteral("内容%1").arg(id)}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// Ids run from "from" upwards: messages(9, 10) holds 10 to 18, like a second page. With n = 0 the
// reply still carries a data list, an empty one, which differs from a reply without data.
QByteArray messages(int n, int from = 0)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(message(from + i));
    return dataPage(list);
}

// Codes start at 1 while names start at 0, so the code of the last type equals the number of
// types. typeGrid() relies on this when it checks the chosen type.
QByteArray types(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"typeName", QStringLiteral("类%1").arg(i)}, {"typeCode", i + 1}});
    return dataPage(list);
}

using Fields = QList<QPair<QString, QString>>;
} // namespace

class BoardTest : public QObject {
    Q_OBJECT

private:
    // Order matters here: script is built from server, so server has to be declared first, and it
    // is also destroyed last.
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::ReplyScript script{server};
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<MessageBoardViewController> board;

    // Shows the board as the root of its stack, the way a tab holds it, and so without a back
    // button. Tests that need it opened from another screen push it themselves.
    void openBoard()
    {
        board = std::make_shared<MessageBoardViewController>();
        nav = session.showAlone(board);
    }

    // Gives null when the last screen is of another type, so a check of the result also proves
    // which screen was opened.
    template <class T>
    std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav->viewControllers().last());
    }

    // A hidden button counts as absent and gives null, so comparing the result with nullptr asks
    // whether the user can see the button. It searches in nav, which must have been set by one of
    // the open helpers.
    QAbstractButton *barButton(const char *name) const
    {
        auto *button = nav->view()->findChild<QAbstractButton *>(QLatin1String(name));
        return button && button->isVisible() ? button : nullptr;
    }

    // Reaches the form as a user does, through the board's add button, so a board reply should be
    // scripted too. QVERIFY returns without a value and can't be used in a function with a result;
    // a missing button is reported as null instead.
    std::shared_ptr<MessageBoardFormViewController> openForm()
    {
        openBoard();
        QAbstractButton *add = barButton("addButton");
        if (!add)
            return nullptr;
        tap(add);
        return top<MessageBoardFormViewController>();
    }

    // Pushes the thread over an empty root screen, so it is never the root itself. Set pid and the
    // feed's fields before calling this, since the thread starts loading with them once shown.
    std::shared_ptr<MessageBoardSonViewController> openThread(std::shared_ptr<MessageBoardSonViewController> thread)
    {
        nav = session.showAlone(std::make_shared<ViewController>());
        nav->pushViewController(thread, false);
        return thread;
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }

    // Runs after each test and data row, also after a failed one. The test's own references to the
    // screens are dropped before the session stops, so the screens aren't kept alive by this class
    // while the application is taken down.
    void cleanup()
    {
        board.reset();
        nav.reset();
        session.stop();
        script.clear();
        // The timeout is static; refreshAfterAReplyFails() shortens it to 300, which would
        // otherwise carry over into the tests after it.
        net::NetworkModule::timeoutMs = 5000;
    }

    // ---- the board

    void boardPaging_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second"); // -1: none asked for
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("10 then 9") << 10 << 9;
    }
    void boardPaging()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        // Replies are queued in the order they will be asked for. In the empty row the second one
        // is an empty page, because qMax turns -1 into 0, and it answers the pull at the end.
        script.queue(kBoard, messages(first));
        script.queue(kBoard, messages(qMax(second, 0), 10));
        openBoard();
        QVERIFY(server.waitForRequest(kBoard));
        // The board is everyone's: no user id.
        QCOMPARE(server.requests(kBoard).first().formFields(), (Fields{{"start", "0"}, {"limit", "10"}}));
        // One row more than the records: the list closes with an extra row, so ten records make 11
        // rows and an empty board still has one.
        QTRY_COMPARE(board->tableView()->numberOfRows(), first + 1);
        QTRY_VERIFY(!loading(board->tableView()));
        QVERIFY(scrollToEnd(board->tableView()));
        // A full page of ten equals the limit, so reaching the end asks for more from start 10.
        // The nine that follow fall short of the limit and finish the list at 10 + 9 + 1 = 20
        // rows.
        if (second >= 0) {
            QVERIFY(server.waitForRequests(kBoard, 2));
            QCOMPARE(server.requests(kBoard).at(1).field("start"), QString("10"));
            QTRY_COMPARE(board->tableView()->numberOfRows(), first + second + 1);
            QVERIFY(scrollToEnd(board->tableView()));
        }
        TableViewCell *end = lastRow(board->tableView());
        QVERIFY(end);
        QCOMPARE(board->tableView()->rectForRow(board->tableView()->numberOfRows() - 1).height(), 79);
        QVERIFY(end->findChild<QLabel *>("endImage"));
        auto *empty = end->findChild<QLabel *>("endText");
        // The text appears just when there are no records at all, while the image checked above
        // belongs to the end row in both cases.
        if (first == 0) {
            QVERIFY(empty);
            QCOMPARE(empty->text(), QString("暂时还没有人投诉哦刷新试试？"));
            // Below the 79-point row, and still on screen.
            QCOMPARE(testsupport::frameIn(empty, end).top(), 79);
            QVERIFY(!empty->visibleRegion().isEmpty());
        } else {
            QVERIFY(!empty);
        }
        // The end row asked for nothing: the next request is the pull's.
        pull(board->tableView());
        // The number of requests made so far, which is also the index of the pull's request: 2
        // after two pages, 1 after the empty one. An extra load from the end row would take that
        // index with a start other than 0.
        const int before = second >= 0 ? 2 : 1;
        QVERIFY(server.waitForRequests(kBoard, before + 1));
        QCOMPARE(server.requests(kBoard).at(before).field("start"), QString("0"));
    }

    void boardRow_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("unread");
        QTest::newRow("plain") << QJsonObject{} << "宿舍"
                               << "2" << false;
        // A JSON null must show as an empty label, not as some word for null.
        QTest::newRow("null type") << QJsonObject{{"typeName", QJsonValue::Null}} << ""
                                   << "2" << false;
        // The count may arrive as a number or as text, and both rows expect the same label.
        QTest::newRow("count as number") << QJsonObject{{"count", 3}} << "宿舍"
                                         << "3" << false;
        QTest::newRow("count as text") << QJsonObject{{"count", "3"}} << "宿舍"
                                       << "3" << false;
        QTest::newRow("unread") << QJsonObject{{"isRead", "0"}} << "宿舍"
                                << "2" << true;
        QTest::newRow("isRead missing") << QJsonObject{{"isRead", QJsonValue::Undefined}} << "宿舍"
                                        << "2" << false;
    }
    void boardRow()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, typeName);
        QFETCH(QString, count);
        QFETCH(bool, unread);
        QJsonObject m = message(1, fields);
        if (fields.value("isRead").isUndefined() && fields.contains("isRead"))
            m.remove("isRead");
        // Markup in a title has to appear as typed. A QLabel guesses the format by default and
        // would show a bold x, so the plain text format is checked as well as the text.
        m.insert("title", "<b>x</b>");
        script.set(kBoard, dataPage({m}));
        openBoard();
        QTRY_COMPARE(board->tableView()->numberOfRows(), 2);
        TableViewCell *row = board->tableView()->cellForRowAt(0);
        QCOMPARE(labelText(row, "typeName"), typeName);
        QCOMPARE(labelText(row, "count"), count);
        auto *mark = row->findChild<QLabel *>("unreadMark"); // a reused row hides it
        // isVisibleTo() asks whether the mark would show if the row did, so the answer doesn't
        // depend on the row being on screen. A mark that was never created counts as not unread.
        QCOMPARE(mark && mark->isVisibleTo(row), unread);
        auto *title = row->findChild<QLabel *>("title");
        QCOMPARE(title->text(), QString("<b>x</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        // The date ends at 292 in the card and its icon sits 23 points before it.
        auto *date = row->findChild<QLabel *>("date");
        // QRect::right() is the last point inside the rectangle, one less than left plus width, so
        // 1 is added to get the edge at 292.
        QCOMPARE(date->geometry().right() + 1, 292);
        QCOMPARE(row->findChild<QLabel *>("dateIcon")->x(), date->x() - 23);
    }

    // The two heights differ by the 50 points of the tab bar: 504 without it, 454 where room is
    // left for it. The board has to tell the two cases apart by its place in the stack.
    void boardPlacement_data()
    {
        QTest::addColumn<bool>("fromMoreMenu");
        QTest::addColumn<int>("height");
        QTest::newRow("tab root") << false << 454;
        QTest::newRow("more menu") << true << 504;
    }
    void boardPlacement()
    {
        QFETCH(bool, fromMoreMenu);
        QFETCH(int, height);
        script.set(kBoard, messages(1));
        board = std::make_shared<MessageBoardViewController>();
        if (fromMoreMenu) {
            nav = session.showAlone(std::make_shared<MoreApplicationViewController>());
            nav->pushViewController(board, false);
        } else {
            nav = session.showAlone(board);
        }
        QTRY_VERIFY(board->tableView());
        QCOMPARE(board->tableView()->geometry(), QRect(0, 0, 320, height));
        QCOMPARE(board->title(), QString("建  议"));
        QCOMPARE(barButton("backButton") != nullptr, fromMoreMenu);
        QVERIFY(barButton("addButton"));
        // Equal cache keys mean that both pixmaps share the same contents, so the background is
        // identified without comparing pixels. The skin's picture depends on how the board was
        // opened.
        QCOMPARE(
            board->view()->palette().window().texture().cacheKey(),
            Images::skin(fromMoreMenu ? QStringLiteral("%@_list_bg") : QStringLiteral("%@_big_list_bg")).cacheKey());
    }

    // The same, signed in: the board as the first tab, or opened from the
    // more menu when the tabs are full.
    void boardInTheMainScreen_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<int>("menuRow"); // -1: the first tab
        QTest::addColumn<int>("height");
        QTest::newRow("first tab") << QStringList{"complain", "notice"} << -1 << 454;
        // The first three modules fill the tab places, so person_info and complain overflow into
        // the more menu in that order, which puts the board's key at row 1.
        QTest::newRow("more menu") << QStringList{"index_message", "applicant_repair_all", "notice", "person_info",
                                                  "complain"}
                                   << 1 << 504;
    }
    void boardInTheMainScreen()
    {
        QFETCH(QStringList, modules);
        QFETCH(int, menuRow);
        QFETCH(int, height);
        script.set(kBoard, messages(1));
        // Signing in needs the whole application, so the session is started here; most tests in
        // this class show a single stack through showAlone().
        session.start();
        auto main = session.openMain(modules);
        TabBarController *tabs = main->mainTabBarController.get();
        if (menuRow >= 0) {
            // The more tab is the last button, and its stack starts with the menu screen. The tap
            // on the menu row then pushes the board within that same stack.
            tap(tabs->tabBar()->buttons().last());
            auto menu = std::dynamic_pointer_cast<MoreApplicationViewController>(
                tabs->selectedViewController()->viewControllers().first());
            QVERIFY(menu);
            tap(menu->tableView()->cellForRowAt(menuRow));
        }
        NavigationController *stack = tabs->selectedViewController();
        auto shown = std::dynamic_pointer_cast<MessageBoardViewController>(stack->viewControllers().last());
        QVERIFY(shown);
        QTRY_VERIFY(shown->tableView());
        QCOMPARE(shown->tableView()->geometry(), QRect(0, 0, 320, height));
        // barButton() can't be used here because it searches nav, and this test works on the stack
        // of the selected tab.
        auto *back = stack->view()->findChild<QAbstractButton *>(QStringLiteral("backButton"));
        QCOMPARE(back && back->isVisible(), menuRow >= 0);
        // Opened from the menu, the board hides the tab bar, which is where the extra 50 points of
        // its table come from.
        QCOMPARE(tabs->isTabBarHidden(), menuRow >= 0);
        QTRY_COMPARE(shown->tableView()->numberOfRows(), 2);
    }

    // A thread opened from the board: its pid, and no read mark of the feed.
    void threadFromTheBoard()
    {
        // The ids are 40, 41 and 42, so a tap on row 1 must send pid 41; a row number sent by
        // mistake would show up in the fields below.
        script.set(kBoard, messages(3, 40));
        script.set(kThread, messages(1));
        openBoard();
        QTRY_COMPARE(board->tableView()->numberOfRows(), 4);
        QTRY_VERIFY(!loading(board->tableView()));
        tapRow(board->tableView(), 1);
        auto thread = top<MessageBoardSonViewController>();
        QVERIFY(thread);
        QVERIFY(thread->hidesBottomBarWhenPushed());
        QVERIFY(server.waitForRequest(kThread));
        QCOMPARE(server.requests(kThread).first().formFields(),
                 (Fields{{"pid", "41"}, {"start", "0"}, {"limit", "10"}}));
        QTRY_COMPARE(thread->tableView()->numberOfRows(), 2);
        // A mark would follow the page at once; the next request is the pull's.
        pull(thread->tableView());
        // By the time the pull's request arrives, a read mark sent after the first page would have
        // been recorded before it, so a count of 0 can be relied on.
        QVERIFY(server.waitForRequests(kThread, 2));
        QCOMPARE(server.requestCount(kIndexRead), 0);
        QCOMPARE(server.requests().last().path, kThread);
        // Back on the board, nothing reloads.
        tap(barButton("backButton"));
        QTRY_COMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(server.requestCount(kBoard), 1);
    }

    // ---- the new-message form

    // The type menu grows a row of four at a time and pushes the text down;
    // buttons are made only for the rows that reach into the screen.
    void typeGrid_data()
    {
        // Each row takes 40 points of menu height, but its buttons are placed 43 points apart:
        // five types give a menu of 80 with the fifth button at y = 43. Columns are 76 apart, so
        // the fourth button starts at x = 228. The text begins 30 points below the menu's height,
        // or at 50 when there are no types.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("menuHeight");
        QTest::addColumn<int>("contentTop");
        QTest::addColumn<QRect>("lastButton"); // in the menu
        QTest::newRow("none") << 0 << 0 << 0 << 50 << QRect();
        QTest::newRow("one") << 1 << 1 << 40 << 70 << QRect(0, 0, 70, 33);
        QTest::newRow("four, one full row") << 4 << 4 << 40 << 70 << QRect(228, 0, 70, 33);
        QTest::newRow("five") << 5 << 5 << 80 << 110 << QRect(0, 43, 70, 33);
        QTest::newRow("eight") << 8 << 8 << 80 << 110 << QRect(228, 43, 70, 33);
        QTest::newRow("nine") << 9 << 9 << 120 << 150 << QRect(0, 86, 70, 33);
        // Twelve rows reach into the 504 points below the bar.
        QTest::newRow("100,000") << 100000 << 48 << 1000000 << 1000030 << QRect(228, 473, 70, 33);
    }
    void typeGrid()
    {
        QFETCH(int, count);
        QFETCH(int, buttons);
        QFETCH(int, menuHeight);
        QFETCH(int, contentTop);
        QFETCH(QRect, lastButton);
        script.set(kBoard, messages(1));
        script.set(kTypes, types(count));
        auto form = openForm();
        QVERIFY(form);
        QVERIFY(server.waitForRequest(kTypes));
        QCOMPARE(server.requests(kTypes).first().method, QByteArray("GET"));
        QTRY_COMPARE(form->typeButtons().size(), buttons);
        QCOMPARE(form->menuView()->geometry(), QRect(11, 17, 298, menuHeight));
        QCOMPARE(form->contentBigView()->geometry(), QRect(0, contentTop, 320, 200));
        // Without types the button list is empty, and first() and last() must not be called on an
        // empty list.
        if (count) {
            QCOMPARE(form->typeButtons().last()->parentWidget(), form->menuView());
            QCOMPARE(form->typeButtons().last()->geometry(), lastButton);
            QVERIFY(form->typeButtons().first()->isChecked());
            // The first type is chosen without a tap, and its code is 1.
            QCOMPARE(form->selectType(), QString("1"));
            tap(form->typeButtons().last());
            // Codes follow the position from 1, so the last button made has a code equal to the
            // number of buttons: 48 in the largest row, although 100,000 types were sent.
            QCOMPARE(form->selectType(), QString::number(buttons));
            // With a single type the first button is also the last one, so it stays checked after
            // the tap; otherwise the choice has moved away from it.
            QCOMPARE(form->typeButtons().first()->isChecked(), count == 1);
            tap(form->typeButtons().last()); // the chosen one: nothing changes
            QVERIFY(form->typeButtons().last()->isChecked());
        }
    }

    // Title first, then the text; only emptiness counts.
    void formChecks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("toast"); // empty: it saves
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "请填写标题";
        QTest::newRow("no title") << ""
                                  << "good"
                                  << "请填写标题";
        QTest::newRow("no text") << "Title"
                                 << ""
                                 << "请填写内容";
        // Two spaces are accepted as a title, since nothing is trimmed before the check.
        QTest::newRow("spaces pass") << "  "
                                     << "good"
                                     << "";
    }
    void formChecks()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, toast);
        script.set(kBoard, messages(1));
        script.set(kTypes, types(2));
        // A refused save keeps the form open and shows its own toast, which tells a request that
        // was sent from a check that stopped it.
        script.set(kSave, R"({"success":false})");
        auto form = openForm();
        QTRY_COMPARE(form->typeButtons().size(), 2);
        if (!title.isEmpty())
            typeInto(form->titleTextField(), title);
        if (!content.isEmpty()) {
            tap(form->contentTextView());
            QTest::keyClicks(form->contentTextView(), content);
        }
        tap(barButton("confirmButton"));
        if (toast.isEmpty()) {
            QVERIFY(server.waitForRequest(kSave));
            QTRY_COMPARE(toastTexts(), QStringList{"提交失败"});
        } else {
            QTRY_COMPARE(toastTexts(), QStringList{toast});
            // Nothing was sent: the next save request is the one a valid form sends.
            typeInto(form->titleTextField(), "Title");
            tap(form->contentTextView());
            QTest::keyClicks(form->contentTextView(), "more");
            tap(barButton("confirmButton"));
            QVERIFY(server.waitForRequest(kSave));
            QCOMPARE(server.requests(kSave).first().field("title"), QString("Title"));
        }
        // Both branches end with one save: either the valid form went out at once, or the rejected
        // attempt sent nothing and the completed form made the first request.
        QCOMPARE(server.requestCount(kSave), 1);
    }

    // A save: the fields, the board reloading from its first page.
    void saving()
    {
        // The board first loads ten records and gets two on the reload, so a final size of 2 can
        // come only from replacing the list; appending would give 12.
        script.queue(kBoard, messages(10));
        // Held back, so that the board is still reloading when it is looked at.
        script.queue(kBoard, ScriptedReply::json(messages(2, 90)).withDelay(100));
        script.set(kTypes, types(3));
        script.set(kSave, R"({"success":true})");
        auto form = openForm();
        QTRY_COMPARE(form->typeButtons().size(), 3);
        QCOMPARE(labelText(form->contentBigView(), "authorName"), QString("张三"));
        tap(form->typeButtons().at(1));
        typeInto(form->titleTextField(), "Hot water");
        tap(form->contentTextView());
        QTest::keyClicks(form->contentTextView(), "not hot");
        tap(barButton("confirmButton"));
        QVERIFY(server.waitForRequest(kSave));
        // The fields are compared as an ordered list, so their order counts too. A new message has
        // pid 0, unlike a reply, which carries its thread's pid, and the second button stands for
        // type 2.
        QCOMPARE(
            server.requests(kSave).first().formFields(),
            (Fields{{"pid", "0"}, {"content", "not hot"}, {"title", "Hot water"}, {"type", "2"}, {"userId", "1001"}}));
        // A successful save closes the form by itself, which leaves the board alone on the stack.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
        QVERIFY(server.waitForRequests(kBoard, 2));
        QCOMPARE(server.requests(kBoard).at(1).field("start"), QString("0"));
        QVERIFY(!testsupport::anyOverlay(board->view())); // the reload is a quiet one
        QTRY_COMPARE(board->dataList().size(), 2);        // replaced, not appended
    }

    // Two taps before the reply send one request; a failed save keeps what
    // was typed and chosen, and the next tap sends again.
    void doubleTapAndFailedSave()
    {
        script.set(kBoard, messages(1));
        script.set(kTypes, types(2));
        // The delay keeps the first request open while the second tap is made. With an immediate
        // answer the second tap could count as a new, permitted attempt.
        script.set(kSave, ScriptedReply::json(R"({"success":false})").withDelay(300));
        auto form = openForm();
        QTRY_COMPARE(form->typeButtons().size(), 2);
        tap(form->typeButtons().at(1));
        typeInto(form->titleTextField(), "Title");
        tap(form->contentTextView());
        QTest::keyClicks(form->contentTextView(), "text");
        tap(barButton("confirmButton"));
        tap(barButton("confirmButton"));
        QVERIFY(shownOverlay(form->view()));
        QTRY_COMPARE(toastTexts(), QStringList{"提交失败"});
        QVERIFY(!shownOverlay(form->view()));
        QCOMPARE(form->titleTextField()->text(), QString("Title"));
        QCOMPARE(form->contentTextView()->toPlainText(), QString("text"));
        QCOMPARE(form->selectType(), QString("2"));
        tap(barButton("confirmButton"));
        QVERIFY(server.waitForRequests(kSave, 2));
        // The form has to stop being busy before the requests are counted; a total of 2 means one
        // for the double tap and one for the retry.
        QTRY_VERIFY(!form->subing());
        QCOMPARE(server.requestCount(kSave), 2);
        QCOMPARE(server.requests(kSave).at(1).field("type"), QString("2"));
    }

    // Saved before the types arrived: an empty type, and no overlay left
    // over the form by either request.
    void savingBeforeTheTypes()
    {
        script.set(kBoard, messages(1));
        // The types take longer than the save, so the failed save is answered first and the types
        // arrive afterwards. That order tests whether the late reply still fills the form and
        // leaves no overlay behind.
        script.set(kTypes, ScriptedReply::json(types(2)).withDelay(600));
        script.set(kSave, R"({"success":false})");
        auto form = openForm();
        QVERIFY(shownOverlay(form->view()));
        typeInto(form->titleTextField(), "Title");
        tap(form->contentTextView());
        QTest::keyClicks(form->contentTextView(), "text");
        tap(barButton("confirmButton"));
        // The types' overlay gave way to the save's.
        QCOMPARE(testsupport::shownOverlayLabels(form->view()), QStringList{"提交中"});
        QVERIFY(server.waitForRequest(kSave));
        // No type can be chosen before the list is there, and the form sends the save anyway
        // instead of waiting for it.
        QCOMPARE(server.requests(kSave).first().field("type"), QString(""));
        QTRY_COMPARE(toastTexts(), QStringList{"提交失败"});
        QTRY_COMPARE(form->typeButtons().size(), 2);
        QVERIFY(!shownOverlay(form->view()));
    }

    // A reply without data differs from an empty list: it brings a toast, leaves the choice empty
    // and must still take the overlay away.
    void typesWithoutData()
    {
        script.set(kBoard, messages(1));
        script.set(kTypes, R"({"success":false})");
        auto form = openForm();
        QTRY_COMPARE(toastTexts(), QStringList{"获取失败"});
        QVERIFY(form->typeButtons().isEmpty());
        QCOMPARE(form->selectType(), QString(""));
        QVERIFY(!shownOverlay(form->view()));
    }

    // The return key closes the box's keyboard and enters no line; the tip
    // shows only while the box is empty.
    void contentBox()
    {
        script.set(kBoard, messages(1));
        script.set(kTypes, types(1));
        auto form = openForm();
        TextView *box = form->contentTextView();
        QCOMPARE(form->contentTipLabel()->text(), QString("留下您的建议Tavi会尽快回复。"));
        tap(box);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, "ab");
        // Once there is text, the tip is emptied and its rectangle collapses to nothing; deleting
        // the last character restores both, as the checks after the two backspaces show.
        QCOMPARE(form->contentTipLabel()->text(), QString(""));
        QCOMPARE(form->contentTipLabel()->geometry(), QRect());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->toPlainText(), QString("ab"));
        QVERIFY(!box->hasFocus());
        tap(box);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(form->contentTipLabel()->text(), QString("留下您的建议Tavi会尽快回复。"));
        QCOMPARE(form->contentTipLabel()->geometry(), QRect(12, 15, 200, 13));
        // The keyboard's return key, of the done kind, closes the box too.
        QCOMPARE(Keyboard::of(box)->keyLabel(QStringLiteral("return")), QStringLiteral("完成"));
        // The key on the on-screen keyboard is tried apart from the key event sent above, since
        // both have to close the box without adding a line.
        QVERIFY(tapKey(box, "return"));
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->toPlainText(), QString());
    }

    // ---- the thread

    void threadPaging_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0;
        QTest::newRow("opening message only") << 1;
        QTest::newRow("opening and nine replies") << 10;
    }
    void threadPaging()
    {
        QFETCH(int, records);
        // The second, empty page serves whichever request comes next: the following page after ten
        // records, or the pull after fewer.
        script.queue(kThread, messages(records));
        script.queue(kThread, messages(0));
        auto thread = std::make_shared<MessageBoardSonViewController>();
        thread->pid = QStringLiteral("5");
        openThread(thread);
        QTRY_COMPARE(thread->tableView()->numberOfRows(), records + 1);
        QTRY_VERIFY(!loading(thread->tableView()));
        TableView *t = thread->tableView();
        // With no records the end row is the only one, 80 points high here against 79 on the
        // board.
        if (records == 0)
            QCOMPARE(t->rectForRow(0).height(), 80);
        if (records >= 1)
            QCOMPARE(labelText(t->cellForRowAt(0), "title"), QString("建议0"));
        QVERIFY(scrollToEnd(t));
        // Ten records fill the page, so the thread can't know yet that it is complete and asks
        // again from start 10. A shorter page ends the list without another request.
        if (records == 10) {
            QVERIFY(server.waitForRequests(kThread, 2));
            QCOMPARE(server.requests(kThread).at(1).formFields(),
                     (Fields{{"pid", "5"}, {"start", "10"}, {"limit", "10"}}));
            // The last row changes once the empty page has come in, so its cell is fetched anew on
            // each try and checked for null before the search.
            QTRY_VERIFY(lastRow(t) && lastRow(t)->findChild<QLabel *>("endImage"));
        } else {
            QVERIFY(lastRow(t)->findChild<QLabel *>("endImage"));
            // Unlike the board, a thread without records shows the image alone, with no text under
            // it.
            QVERIFY(!lastRow(t)->findChild<QLabel *>("endText"));
            pull(t); // the end row sent nothing: the next request is the pull's
            QVERIFY(server.waitForRequests(kThread, 2));
            QCOMPARE(server.requests(kThread).at(1).field("start"), QString("0"));
        }
    }

    // "我" for the signed-in user's replies; the opening message keeps its name.
    void authors()
    {
        // The signed-in user is 1001. The first record has that id too but is the opening message,
        // so it keeps the name from its record; the third gives the id as text and must be
        // recognised like the number in the second.
        script.set(kThread,
                   dataPage({message(1, {{"createUserId", 1001}, {"typeName", QJsonValue::Null}}),
                             message(2, {{"createUserId", 1001}}), message(3, {{"createUserId", "1001"}}),
                             message(4, {{"createUserId", 1002}})}));
        auto thread = std::make_shared<MessageBoardSonViewController>();
        thread->pid = QStringLiteral("1");
        openThread(thread);
        QTRY_COMPARE(thread->tableView()->numberOfRows(), 5);
        TableView *t = thread->tableView();
        QCOMPARE(labelText(t->cellForRowAt(0), "author"), QString("李四"));
        QCOMPARE(labelText(t->cellForRowAt(0), "typeName"), QString(""));
        QCOMPARE(labelText(t->cellForRowAt(1), "author"), QString("我"));
        QCOMPARE(labelText(t->cellForRowAt(2), "author"), QString("我"));
        QCOMPARE(labelText(t->cellForRowAt(3), "author"), QString("李四"));
    }

    // The list and the reply bar while the field is edited, on both screens
    // and both keyboard heights: the bar rides over the keyboard (on 7.0 the
    // lift is 30 points more than the keyboard, over the thread's own
    // background).
    void replyBar_data()
    {
        // The lift is resting minus editing: 454 - 208 = 246 on 7.0 and 454 - 238 = 216 on 6.1.
        // The smaller screen has 88 points less in both positions, and so the same two lifts.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("resting");
        QTest::addColumn<int>("editing");
        QTest::newRow("4-inch, 7.0") << "4"
                                     << "7.0" << 454 << 208;
        QTest::newRow("3.5-inch, 7.0") << "3.5"
                                       << "7.0" << 366 << 120;
        QTest::newRow("4-inch, 6.1") << "4"
                                     << "6.1" << 454 << 238;
        QTest::newRow("3.5-inch, 6.1") << "3.5"
                                       << "6.1" << 366 << 150;
    }
    void replyBar()
    {
        QFETCH(QString, kind);
        QFETCH(QString, system);
        QFETCH(int, resting);
        QFETCH(int, editing);
        script.set(kThread, messages(1));
        auto thread = std::make_shared<MessageBoardSonViewController>();
        // The device has to be chosen before openThread(), which has the session show the screen.
        session.nextDevice(kind, system);
        openThread(thread);
        QTRY_VERIFY(!loading(thread->tableView()));
        QCOMPARE(thread->tableView()->geometry(), QRect(0, 0, 320, resting));
        // The bar's top equals the table's height at rest and while editing, so the two meet
        // without a gap or an overlap.
        QCOMPARE(thread->inputView()->geometry(), QRect(0, resting, 320, 50));
        QVERIFY(!thread->submitButton()->isEnabled());
        tap(thread->inputTextField());
        QTRY_COMPARE(thread->inputView()->geometry(), QRect(0, editing, 320, 50));
        QCOMPARE(thread->tableView()->geometry(), QRect(0, 0, 320, editing));
        QWidget *window = session.window.get();
        // The helper answers with text and an empty string means no problem, so a failure prints
        // what was wrong. The band starts one point past bottom(), the last point inside the bar.
        QCOMPARE(keyboardBandProblem(window, frameIn(thread->inputView(), window).bottom() + 1), QString());
        // Neither the return key nor a tap on the list closes the keyboard.
        QTest::keyClick(thread->inputTextField(), Qt::Key_Return);
        QCOMPARE(thread->inputView()->y(), editing);
        QVERIFY(tapKey(window, "return"));
        QCOMPARE(thread->inputView()->y(), editing);
        // Ten points above the raised bar is still inside the shortened list, so the tap reaches
        // the table and not the bar.
        QTest::mouseClick(thread->tableView(), Qt::LeftButton, {}, QPoint(160, editing - 10));
        QCOMPARE(thread->inputView()->y(), editing);
        QVERIFY(thread->inputTextField()->hasFocus());
        QTest::keyClicks(thread->inputTextField(), "x");
        QVERIFY(thread->submitButton()->isEnabled());
        QTest::keyClick(thread->inputTextField(), Qt::Key_Backspace);
        QVERIFY(!thread->submitButton()->isEnabled());
        // The same check is made again through the on-screen keys, as the button must follow the
        // text however it was entered.
        QVERIFY(tapKey(window, "o"));
        QCOMPARE(thread->inputTextField()->text(), QStringLiteral("o"));
        QVERIFY(thread->submitButton()->isEnabled());
        QVERIFY(tapKey(window, "delete"));
        QVERIFY(!thread->submitButton()->isEnabled());
        thread->resignKeyboard();
        QCOMPARE(thread->inputView()->geometry(), QRect(0, resting, 320, 50));
        QCOMPARE(thread->tableView()->geometry(), QRect(0, 0, 320, resting));
    }

    // A reply: its fields, the refresh from the first page, the emptied field
    // with its button still enabled; two taps send one request.
    void sendingAReply()
    {
        script.queue(kThread, messages(10));
        // Three records replace ten, so the rows drop from 11 to 4; rows added to the old ones
        // would give a different count. The delay leaves time to look at the emptied field before
        // the refresh is in.
        script.queue(kThread, ScriptedReply::json(messages(3)).withDelay(100));
        script.set(kSave, ScriptedReply::json(R"({"success":true})").withDelay(300));
        auto thread = std::make_shared<MessageBoardSonViewController>();
        thread->pid = QStringLiteral("9");
        openThread(thread);
        QTRY_COMPARE(thread->tableView()->numberOfRows(), 11);
        QTRY_VERIFY(!loading(thread->tableView()));
        typeInto(thread->inputTextField(), "Got it");
        // The finger goes down on the button while the keyboard is up: the
        // bar must stay under it, or the lifted finger misses the button.
        const int editingY = thread->inputView()->y();
        QTest::mousePress(thread->submitButton(), Qt::LeftButton, {}, thread->submitButton()->rect().center());
        QCOMPARE(thread->inputView()->y(), editingY);
        QVERIFY(thread->inputTextField()->hasFocus());
        // Letting go is what submits: the reply is sent and the keyboard closes, so the bar drops.
        // The tap after it is the second one, made at the resting place while the save is held
        // back for 300 ms.
        QTest::mouseRelease(thread->submitButton(), Qt::LeftButton, {}, thread->submitButton()->rect().center());
        QVERIFY(thread->inputView()->y() > editingY);
        tap(thread->submitButton());
        QVERIFY(server.waitForRequest(kSave));
        // A reply carries the thread's pid and an empty title, and has no type field, unlike a new
        // message from the form.
        QCOMPARE(server.requests(kSave).first().formFields(),
                 (Fields{{"pid", "9"}, {"content", "Got it"}, {"title", ""}, {"userId", "1001"}}));
        QTRY_COMPARE(toastTexts(), QStringList{"提交成功"});
        QCOMPARE(thread->inputTextField()->text(), QString(""));
        QVERIFY(thread->submitButton()->isEnabled());
        QVERIFY(server.waitForRequests(kThread, 2));
        QCOMPARE(server.requests(kThread).at(1).field("start"), QString("0"));
        QTRY_COMPARE(thread->tableView()->numberOfRows(), 4);
        QCOMPARE(server.requestCount(kSave), 1);
        // An empty field now says so and sends nothing.
        tap(thread->submitButton());
        // The list is searched instead of compared, as the earlier success toast may still be on
        // screen.
        QTRY_VERIFY(toastTexts().contains("请填写服务内容后提交"));
        QCOMPARE(server.requestCount(kSave), 1);
    }

    // A failed refresh after a saved reply puts the start back.
    void refreshAfterAReplyFails()
    {
        // A short timeout makes the unanswered refresh fail quickly. It is set before the thread
        // opens, and cleanup() restores it.
        net::NetworkModule::timeoutMs = 300;
        script.queue(kThread, messages(10));
        script.queue(kThread, ScriptedReply::silence());
        script.queue(kThread, messages(1, 10));
        script.set(kSave, R"({"success":true})");
        auto thread = std::make_shared<MessageBoardSonViewController>();
        openThread(thread);
        QTRY_COMPARE(thread->tableView()->numberOfRows(), 11);
        QTRY_VERIFY(!loading(thread->tableView()));
        typeInto(thread->inputTextField(), "Got it");
        tap(thread->submitButton());
        QVERIFY(server.waitForRequests(kThread, 2));
        // The alert appears once the request has timed out, and it is closed before the list is
        // dragged again.
        QTRY_VERIFY(currentAlert());
        currentAlert()->close();
        QVERIFY(scrollToEnd(thread->tableView()));
        QVERIFY(server.waitForRequests(kThread, 3));
        // The refresh had asked from 0. After its failure the ten records are still listed, so the
        // next page has to start at 10; a start left at 0 would load the first page a second time.
        QCOMPARE(server.requests(kThread).at(2).field("start"), QString("10"));
    }

    // Opened from the feed: the feed's entry is marked read after every
    // page with data, and a success has the feed reload once.
    void threadFromTheFeed()
    {
        // Stands in for the feed and counts the calls that ask for a refresh: true adds 1 and
        // false adds 0.
        struct Feed : ViewController, ui::Refreshable {
            int refreshes = 0;
            void setRefresh(bool refresh) override { refreshes += refresh; }
        };
        script.queue(kThread, messages(10));
        script.queue(kThread, messages(2, 10));
        script.queue(kThread, R"({"success":false})");
        script.set(kIndexRead, R"({"success":true})");
        auto feed = std::make_shared<Feed>();
        auto thread = std::make_shared<MessageBoardSonViewController>();
        // The thread's pid and the feed entry's id are given different values, so sending one in
        // place of the other would be noticed.
        thread->pid = QStringLiteral("5");
        thread->fromView = QStringLiteral("index");
        thread->indexMessageId = QStringLiteral("12");
        thread->indexViewController = feed;
        openThread(thread);
        QVERIFY(server.waitForRequest(kIndexRead));
        QCOMPARE(server.requests(kIndexRead).first().formFields(), (Fields{{"indexMessageId", "12"}}));
        // After the first page, not before it.
        QCOMPARE(server.requests().at(server.requests().size() - 2).path, kThread);
        // The refresh follows the successful answer to the read mark, so it has to be waited for
        // after the request itself has been seen.
        QTRY_COMPARE(feed->refreshes, 1);
        QTRY_VERIFY(!loading(thread->tableView()));
        QVERIFY(scrollToEnd(thread->tableView()));
        QVERIFY(server.waitForRequests(kThread, 2));
        // The second page brings two records and so a second mark for the same feed entry, which
        // makes the total of 2 expected at the end.
        QVERIFY(server.waitForRequests(kIndexRead, 2));
        // A reply without data marks nothing: the next request is the pull's.
        pull(thread->tableView());
        // This pull gets the reply without data; its toast shows that the reply has been handled
        // before the next pull begins.
        QVERIFY(server.waitForRequests(kThread, 3));
        QTRY_VERIFY(toastTexts().contains("获取数据失败"));
        pull(thread->tableView());
        QVERIFY(server.waitForRequests(kThread, 4));
        QCOMPARE(server.requestCount(kIndexRead), 2);
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(BoardTest)
#include "tst_board.moc"
