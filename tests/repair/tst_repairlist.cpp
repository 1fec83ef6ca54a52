// The repair-order lists driven as a user would: pull, scroll, tap, against
// the loopback server.

#include "account/PhoneFormViewController.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "net/NetworkModule.h"
#include "platform/core/Defaults.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewControllerFactory.h"
#include "platform/screens/Window.h"
#include "platform/views/DropDownDrawer.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "repair/RepairDetailViewController.h"
#include "repair/RepairListRows.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "repair/StudentRepairViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/ListGestures.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace platform;
using RepairListRows::OrderBox;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
// Each kind has one path that answers all three lists. The "group" field tells them apart: 1 for
// not accepted, 2 for in progress, 3 for finished.
const QString kAll = testsupport::pathOf(net::Tag::AllKindsPageNotAccepted);
const QString kDormitory = testsupport::pathOf(net::Tag::DormitoryPageNotAccepted);
const QString kPublicRoom = testsupport::pathOf(net::Tag::IndoorPageNotAccepted);
const QString kPublicOut = testsupport::pathOf(net::Tag::OutdoorPageNotAccepted);
const QString kRepairman = testsupport::pathOf(net::Tag::RepairmanOrdersPageNotAccepted);

// n orders with ids from `from`, statuses taken in turn from `statuses`.
QByteArray orders(int n, int from = 0, const QStringList &statuses = {QStringLiteral("1")})
{
    // The status list must not be empty, since it is indexed modulo its size. With {"1", "3"} the
    // orders get 1, 3, 1 and so on. The id is repeated in the item and room names, so a label on
    // screen shows which order filled it.
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        const int id = from + i;
        list.append(QJsonObject{{"repairFormId", id},
                                {"formType", "1"},
                                {"status", statuses.at(i % statuses.size())},
                                {"itemPname", "水电"},
                                {"itemName", QStringLiteral("灯管%1").arg(id)},
                                {"roomName", QStringLiteral("%1号楼").arg(id)},
                                {"startTime", "2014-03-01 10:00"},
                                {"acceptTime", "2014-03-01 11:00"},
                                {"endTime", "2014-03-02 09:00"},
                                {"repairmanName", "李师傅"},
                                {"pictureCount", "0"},
                                {"feedbackCount", 0}});
    }
    // With n = 0 the reply still has an empty "data" array, which the screen treats as an empty
    // page. A reply without "data" is a failure instead, see replyWithoutData().
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}

// One order built by orders(1), with the given fields put over the defaults. A null value replaces
// the default and stays in the object as null, so tests can send a field that is present but
// empty.
QByteArray one(const QJsonObject &fields)
{
    QJsonObject o = QJsonDocument::fromJson(orders(1)).object().value("data").toArray().at(0).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{"data", QJsonArray{o}}}).toJson(QJsonDocument::Compact);
}
} // namespace

// A test queues replies with replyTo(), calls open(), then works the screen through gestures and
// waits for the requests and rows that follow. The server and the session serve all tests, while
// the screen, the navigation stack and the script belong to one test and are dropped in cleanup().
// Replies must be queued before open(), which already sends the first request of every list.
class RepairListTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    // Bound to the session's own pointer, so it shows whatever window the session holds now.
    // Members are initialised in the order of declaration, so session has to stay above this line.
    std::unique_ptr<Window> &window = session.window;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<StudentRepairViewController> screen;
    // Replies by path and "group" field, taken in turn; the last repeats.
    QHash<QString, QList<ScriptedReply>> script;
    bool samples = false; // answer from the sample replies of scripts/run

    // Calls add up: the first reply queued for a path and group answers the first request, the
    // next one the second.
    void replyTo(const QString &path, const QString &group, const ScriptedReply &reply)
    {
        script[path + '#' + group].append(reply);
    }
    void replyTo(const QString &path, const QString &group, const QByteArray &json)
    {
        replyTo(path, group, ScriptedReply::json(json));
    }

    // A null repairManId opens the student's screen, any other value the repairman's. The phone is
    // passed on as given, because addButton() needs a null phone and an empty one to stay
    // different.
    void open(const QString &repairManId = QString(), const QString &phone = QStringLiteral("13800000000"))
    {
        auto user = testsupport::AppSession::defaultUser();
        user->phone = phone;
        screen = std::make_shared<StudentRepairViewController>();
        // The id and title are set before the screen is shown, since showing it sends the first
        // requests and these already depend on the mode.
        if (!repairManId.isNull()) {
            screen->setRepairManId(repairManId);
            screen->setTitle(QStringLiteral("李师傅维修单"));
        }
        nav = session.showAlone(screen, user);
    }

    TableView *table(int group) const
    {
        return group == 1 ? screen->noGetTableView : group == 2 ? screen->ingTableView : screen->finishTableView;
    }

    // Groups count from 1 and segments from 0. Each list is a page 320 wide, so group 3 rests at
    // offset 640. Waiting for that exact offset keeps the next gesture from landing on a page that
    // is still moving.
    void showList(int group)
    {
        SegmentedControl *segments = screen->segmentedControl;
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->rectForSegment(group - 1).center());
        QTRY_COMPARE(screen->scrollView->contentOffset().x(), 320.0 * (group - 1));
    }

    void drag(QPoint from, QPoint to, int steps = 10) { testsupport::drag(window.get(), from, to, steps); }

    // The overlay would take the drag meant for the list, so the scroll waits until loading is
    // over. Reaching the end brings the last row on screen, and that row asks for the next page
    // when there may be one.
    void scrollToEnd(int group)
    {
        QTRY_VERIFY(!loading(group));
        QVERIFY(testsupport::scrollToEnd(table(group), window.get()));
    }

    void scrollToTop(int group) { testsupport::scrollToTop(table(group), window.get()); }

    // The loading overlay takes touches while it shows.
    bool loading(int group) const { return testsupport::loading(table(group)); }

    void pull(int group)
    {
        // As with scrolling, a pull that starts under the overlay would not reach the table.
        QTRY_VERIFY(!loading(group));
        testsupport::pull(table(group), window.get());
    }

    // The order boxes on screen in a list, by index.
    QList<OrderBox *> boxes(int group) const
    {
        // Holds only boxes of rows now on screen, so for longer lists it is shorter than the
        // number of orders. The box left over beside an odd last order is hidden and gets skipped.
        QList<OrderBox *> all;
        for (TableViewCell *cell : table(group)->visibleCells())
            for (OrderBox *box : cell->findChildren<OrderBox *>())
                if (box->isVisibleTo(cell))
                    all << box;
        // Reused rows can come in another order than they are shown. The tag grows with the
        // order's index, so sorting by it gives list order.
        std::sort(all.begin(), all.end(), [](OrderBox *a, OrderBox *b) { return viewTag(a) < viewTag(b); });
        return all;
    }

    // This is the row below the orders that loads more or shows the end text. It is null while
    // that row is scrolled out of sight, so callers scroll or check first.
    TableViewCell *lastRow(int group) const
    {
        TableView *t = table(group);
        return t->cellForRowAt(t->numberOfRows() - 1);
    }

    // A named label that shows (a reused row hides what a record lacks).
    QLabel *shownLabel(QWidget *in, const char *name) const
    {
        auto *l = in->findChild<QLabel *>(QLatin1String(name));
        // Visibility is asked relative to the given widget, so the answer does not depend on
        // whether the window or the page around it shows.
        return l && l->isVisibleTo(in) ? l : nullptr;
    }
    QString labelText(QWidget *in, const char *name) const
    {
        QLabel *l = shownLabel(in, name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString imageOf(QWidget *in, const char *name) const
    {
        // Compares pictures by the name stored in the label's property, not by pixels. A hidden
        // label gives an empty name, the same as one without an image.
        QLabel *l = shownLabel(in, name);
        return l ? l->property("imageName").toString() : QString();
    }

    // The n-th request (from 1) to a path for one group.
    testsupport::RecordedRequest request(const QString &path, const QString &group, int n = -1) const
    {
        QList<testsupport::RecordedRequest> list;
        for (const auto &r : server.requests(path))
            if (r.field("group") == group)
                list << r;
        if (list.isEmpty())
            return {};
        return n < 0 ? list.last() : list.value(n - 1);
    }
    int countFor(const QString &path, const QString &group) const
    {
        int n = 0;
        for (const auto &r : server.requests(path))
            n += r.field("group") == group;
        return n;
    }
    // The server can only wait for a number of requests to a path, and three lists share each
    // path. So this waits for one more request of any group, counts its own group again, and gives
    // up after 100 rounds.
    bool waitFor(const QString &path, const QString &group, int count)
    {
        for (int i = 0; i < 100 && countFor(path, group) < count; ++i)
            server.waitForRequests(path, server.requestCount(path) + 1, 100);
        return countFor(path, group) >= count;
    }

    // Index 0 is all kinds, 1 dormitory, 2 public indoor, 3 public outdoor. It waits for the
    // drawer to open before the tap and to close after it, so that the next tap reaches the list
    // and not the drawer.
    void chooseKind(int index)
    {
        auto *drawerButton = screen->view()->window()->findChild<QWidget *>(QStringLiteral("drawerButton"));
        // Returns before tap() is given a null button, as in repairman mode, where there is none.
        QVERIFY(drawerButton);
        tap(drawerButton);
        QTRY_VERIFY(screen->drawer->isOpen());
        tap(screen->drawer->itemButton(index));
        QTRY_VERIFY(!screen->drawer->isOpen());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(session.prepare(server));
        // The reply for a path is set anew as each request arrives, which is how three lists on
        // one path get different answers. With orders(10) and orders(0) queued, the first request
        // gets ten orders and every later one none, because the last entry is not taken out. A
        // list with nothing queued gets an empty page.
        connect(&server, &testsupport::TestServer::requestReceived, this,
                [this](const testsupport::RecordedRequest &r) {
                    if (samples)
                        return;
                    QList<ScriptedReply> &queue = script[r.path + '#' + r.field("group")];
                    server.setReply(r.path,
                                    queue.isEmpty()         ? ScriptedReply::json(R"({"data":[]})")
                                        : queue.size() == 1 ? queue.first()
                                                            : queue.takeFirst());
                });
    }

    // Runs after every test and every data row, also after a failed one. The test's own references
    // to the screen and the navigation stack go before the session stops, and the shared settings
    // return to their defaults so that the next test does not inherit a short timeout or the
    // sample replies.
    void cleanup()
    {
        screen.reset();
        nav.reset();
        session.stop();
        script.clear();
        samples = false;
        server.setSampleDir(QString());
        net::NetworkModule::timeoutMs = 5000;
    }

    // The first pages: one per group, each under its progress overlay.
    void firstLoad()
    {
        // The delay keeps the first list loading long enough for its overlay to be seen further
        // down.
        replyTo(kAll, "1", ScriptedReply::json(orders(2)).withDelay(300));
        open();
        QCOMPARE(screen->title(), QString("全部报修"));
        QVERIFY(waitFor(kAll, "1", 1) && waitFor(kAll, "2", 1) && waitFor(kAll, "3", 1));
        // All three lists load on opening, not just the one in view.
        for (const QString group : {"1", "2", "3"}) {
            const auto r = request(kAll, group);
            // The whole field list is compared, so an extra field, a missing one or another order
            // fails too.
            QCOMPARE(r.formFields(),
                     (QList<QPair<QString, QString>>{{"userId", "1001"},
                                                     {"roomId", "1203"},
                                                     {"hotelRoomId", "1203"},
                                                     {"formType", "0"},
                                                     {"group", group},
                                                     {"start", "0"},
                                                     {"limit", "10"}}));
        }
        QCOMPARE(testsupport::shownOverlayLabels(table(1)->parentWidget()), QStringList{"Tavi正在努力加载中"});
        // The overlay must go once the reply is in, so its absence is checked only after the two
        // boxes show.
        QTRY_COMPARE(boxes(1).size(), 2);
        QTRY_VERIFY(!testsupport::anyOverlay(table(1)->parentWidget()));
    }

    // The paging edge cases of a first page, seen on the not-accepted list.
    void firstPage_data()
    {
        // Two orders share a row and one more row follows them: 9 and 10 orders both give 5 + 1 =
        // 6 rows, 11 give 6 + 1 = 7, and none gives 1. The page limit is 10, so ten orders may
        // have more behind them and nine cannot.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("endText");
        QTest::newRow("9: no more") << 9 << 6 << "维修部的叔叔已经在\n路上了，请您耐心等待下哦~";
        QTest::newRow("10: more") << 10 << 6 << "更多...";
        QTest::newRow("11: more") << 11 << 7 << "更多...";
        QTest::newRow("0: empty list") << 0 << 1 << "快去看看有什么需要维修的嘛~";
    }
    void firstPage()
    {
        QFETCH(int, records);
        QFETCH(int, rows);
        QFETCH(QString, endText);
        replyTo(kAll, "1", orders(records));
        // Being last in the queue, this empty page answers both the load-more request and the
        // pull.
        replyTo(kAll, "1", orders(0)); // anything after
        open();
        QTRY_COMPARE(table(1)->numberOfRows(), rows);
        // With at most one order the last row is 300 high, otherwise it has the height of an order
        // row, 156.
        QCOMPARE(table(1)->rectForRow(rows - 1).height(), records <= 1 ? 300 : 156);
        scrollToEnd(1);
        QVERIFY(lastRow(1));
        const bool more = records > 9;
        if (more) {
            // Nobody taps the row: coming into view is enough to send the request.
            QVERIFY(waitFor(kAll, "1", 2));
            const auto r = request(kAll, "1", 2);
            // The start moves on by the limit and not by the number of records received, so it is
            // 10 after eleven records as well.
            QCOMPARE(r.field("start"), QString("10"));
            QCOMPARE(r.field("limit"), QString("10"));
            QCOMPARE(r.field("formType"), QString("0"));
            // 0 records after a full page: nothing more, the end content.
            QTRY_COMPARE(labelText(lastRow(1), "endText"), QString("维修部的叔叔已经在\n路上了，请您耐心等待下哦~"));
            QCOMPARE(table(1)->numberOfRows(), rows);
        } else {
            QCOMPARE(labelText(lastRow(1), "endText"), endText);
            // The picture tells the two ends apart: one for a list that has orders, another for an
            // empty one.
            QCOMPARE(imageOf(lastRow(1), "endImage"), records ? QString("new_icon_tz") : QString("new_icon_wbx"));
        }
        // The next request on the list is the pull's, so the row sent no other.
        pull(1);
        QVERIFY(waitFor(kAll, "1", more ? 3 : 2));
        QCOMPARE(countFor(kAll, "1"), more ? 3 : 2);
        QCOMPARE(request(kAll, "1").field("start"), QString("0"));
    }

    // Three pages, then a pull: its reply replaces them, or its transport
    // failure brings back the start of the fourth page.
    void refreshAfterThreePages_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("reply of 10") << false;
        QTest::newRow("transport failure") << true;
    }
    void refreshAfterThreePages()
    {
        QFETCH(bool, fails);
        // The pages hold orders 0 to 9, 10 to 19 and 20 to 29.
        for (int p = 0; p < 3; ++p)
            replyTo(kAll, "1", orders(10, 10 * p));
        // The fourth request is the pull. Its orders start at 100, so the title checked later can
        // only come from the refreshed page.
        replyTo(kAll, "1", fails ? ScriptedReply::silence() : ScriptedReply::json(orders(10, 100)));
        replyTo(kAll, "1", orders(0));
        open();
        for (int p = 1; p <= 2; ++p) {
            // Each page of ten adds five rows above the last one: 6 rows after the first page, 11
            // after the second. Waiting for them makes sure the scroll aims at the new end.
            QTRY_COMPARE(table(1)->numberOfRows(), 5 * p + 1);
            scrollToEnd(1);
            QVERIFY(waitFor(kAll, "1", p + 1));
            QCOMPARE(request(kAll, "1", p + 1).field("start"), QString::number(10 * p));
        }
        // Thirty orders make 15 rows and the last one.
        QTRY_COMPARE(table(1)->numberOfRows(), 16);

        // Shortened only now, so that the unanswered pull fails quickly while the pages before it
        // had the normal time. cleanup() sets it back.
        net::NetworkModule::timeoutMs = 300;
        pull(1);
        QVERIFY(waitFor(kAll, "1", 4));
        QCOMPARE(request(kAll, "1", 4).field("start"), QString("0"));
        if (fails) {
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QString("无法连接"));
            // The alert covers the list and has to be dismissed before the next gesture can reach
            // it. Its button is found by the text.
            for (QAbstractButton *b : currentAlert()->findChildren<QAbstractButton *>())
                if (b->text() == "确定")
                    tap(b);
            QTRY_VERIFY(!currentAlert());
            QCOMPARE(table(1)->numberOfRows(), 16); // the 30 stay
            scrollToEnd(1);
            QVERIFY(waitFor(kAll, "1", 5));
            // The pull had asked from 0. After the failure the next page must follow the 30 orders
            // still shown, otherwise the list would load orders it already has.
            QCOMPARE(request(kAll, "1", 5).field("start"), QString("30"));
        } else {
            QTRY_COMPARE(table(1)->numberOfRows(), 6);
            QCOMPARE(boxes(1).first()->findChild<QLabel *>("title")->text(), QString("水电(灯管100)"));
            scrollToEnd(1);
            QVERIFY(waitFor(kAll, "1", 5));
            // The refreshed list holds one page, so paging starts over at 10 and not at 30.
            QCOMPARE(request(kAll, "1", 5).field("start"), QString("10"));
        }
    }

    // A reply without "data" keeps records and start, page or refresh.
    void replyWithoutData()
    {
        replyTo(kAll, "1", orders(10));
        // This reply stays in the queue and answers the load-more request, the pull and the last
        // request alike.
        replyTo(kAll, "1", R"({"success":false})");
        open();
        QTRY_COMPARE(table(1)->numberOfRows(), 6);
        scrollToEnd(1);
        QVERIFY(waitFor(kAll, "1", 2));
        // A failed page and a failed refresh each have their own message, which shows here which
        // of the two paths handled the reply.
        QTRY_VERIFY(toastTexts().contains("获取未受理维修单失败"));
        QCOMPARE(table(1)->numberOfRows(), 6);
        // The row keeps its loading text and does not change to the end content, since a failure
        // does not mean the list is finished.
        QCOMPARE(labelText(lastRow(1), "moreLabel"), QString("正在加载中..."));

        pull(1);
        QVERIFY(waitFor(kAll, "1", 3));
        QTRY_VERIFY(toastTexts().contains("获取维修单失败"));
        QCOMPARE(table(1)->numberOfRows(), 6);
        // The rebuilt row asks again with the start it had.
        scrollToEnd(1);
        QVERIFY(waitFor(kAll, "1", 4));
        // Neither failure moved the start: the failed page did not take it on to 20, and the
        // failed pull did not leave it at 0.
        QCOMPARE(request(kAll, "1", 4).field("start"), QString("10"));
    }

    // Which endpoint and fields each kind and mode sends, for each way a
    // list asks: first load or drawer, pull, load-more row.
    void requestFields_data()
    {
        QTest::addColumn<int>("kind"); // -1: repairman mode
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("all kinds") << 0 << kAll << "全部报修";
        QTest::newRow("dormitory") << 1 << kDormitory << "宿舍报修";
        QTest::newRow("public room") << 2 << kPublicRoom << "公共室内";
        QTest::newRow("public outdoor") << 3 << kPublicOut << "公共室外";
        QTest::newRow("repairman") << -1 << kRepairman << "李师傅维修单";
    }
    void requestFields()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, title);
        const bool repairman = kind < 0;
        const QString formType = repairman ? "0" : QString::number(kind);
        // Only the finished list gets a full page, because the load-more request is checked there.
        // The other two stay empty.
        replyTo(path, "3", orders(10));
        open(repairman ? QStringLiteral("2001") : QString());
        // A student's screen opens on all kinds, so its first requests go to that path even when
        // the row is about another kind. Waiting for them first keeps the drawer from being used
        // too early.
        QVERIFY(waitFor(kAll == path || repairman ? path : kAll, "3", 1));
        if (kind > 0)
            chooseKind(kind);
        QCOMPARE(screen->title(), title);
        for (const QString group : {"1", "2", "3"}) {
            QVERIFY(waitFor(path, group, 1));
            const auto r = request(path, group);
            // In repairman mode the userId field carries the repairman's id, and the two room
            // fields have no value.
            QCOMPARE(r.field("userId"), repairman ? QString("2001") : QString("1001"));
            QCOMPARE(r.field("roomId"), repairman ? QString() : QString("1203"));
            QCOMPARE(r.field("hotelRoomId"), repairman ? QString() : QString("1203"));
            QCOMPARE(r.field("formType"), formType);
            QCOMPARE(r.field("start"), QString("0"));
            QCOMPARE(r.field("limit"), QString("10"));
        }

        showList(2);
        pull(2);
        QVERIFY(waitFor(path, "2", 2));
        // A pull sends the current kind, just as the first load did.
        QCOMPARE(request(path, "2").field("formType"), formType);
        QCOMPARE(request(path, "2").field("start"), QString("0"));

        showList(3);
        QTRY_COMPARE(table(3)->numberOfRows(), 6);
        scrollToEnd(3);
        QVERIFY(waitFor(path, "3", 2));
        // The load-more row sends formType 0 for every kind, unlike the first load and the pull.
        // For the dormitory they send 1 and this row 0, so the path alone names the kind here.
        QCOMPARE(request(path, "3").field("formType"), QString("0"));
        QCOMPARE(request(path, "3").field("start"), QString("10"));
        QCOMPARE(request(path, "3").field("userId"), repairman ? QString("2001") : QString("1001"));
    }

    void repairmanChrome()
    {
        open(QStringLiteral("2001"));
        // A repairman has no kinds to choose and files no orders, so both buttons are absent and
        // not merely disabled.
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("drawerButton")));
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("addButton")));
        QVERIFY(waitFor(kRepairman, "1", 1));
        QTRY_VERIFY(lastRow(1));
        QCOMPARE(imageOf(lastRow(1), "endImage"), QString("new_icon_wbx"));
        QCOMPARE(labelText(lastRow(1), "endText"), QString("<none>")); // no text in repairman mode
    }

    // Two orders to a row, the label images of each list, colours by index.
    void orderBoxes()
    {
        // The statuses cover each label image and several values that have none. The same values
        // return in the other two lists to show that the label depends on the list as well as on
        // the status.
        replyTo(kAll, "3", orders(7, 0, {"8", "3", "6", "-1", "4", "", "2"}));
        replyTo(kAll, "2", orders(3, 0, {"-1", "6", "8"}));
        replyTo(kAll, "1", orders(2, 0, {"-1", "3"}));
        open();
        showList(3);
        // Seven orders fill four rows, the last of them half, and the load-more row is the fifth.
        QTRY_COMPARE(table(3)->numberOfRows(), 5);
        const QList<OrderBox *> finished = boxes(3);
        QVERIFY(finished.size() >= 6);
        const QStringList labels{"lable_yzf", "lable_ywx", "lable_fxwc", "", "", ""};
        for (int i = 0; i < 6; ++i) {
            OrderBox *box = finished[i];
            // The tag is the group times 100000 plus the order's index, so a tapped box tells both
            // its list and its order.
            QCOMPARE(viewTag(box), 300000 + i);
            // Even indexes sit on the left at x 10, odd ones on the right at 164. A box is 146
            // high with 5 above and below, which gives the row height of 156.
            QCOMPARE(box->geometry(), QRect(i % 2 ? 164 : 10, 5, 146, 146));
            QCOMPARE(frameIn(box, table(3)).top() - frameIn(finished[0], table(3)).top(), 156 * (i / 2));
            QCOMPARE(box->property("imageName").toString(), QString("new_list_bg%1").arg(i + 1));
            QCOMPARE(imageOf(box, "statusLabel"), labels[i]);
        }
        // The seventh order may lie below the screen, so the list is scrolled first. There are six
        // backgrounds, and index 6 starts again with the first.
        scrollToEnd(3);
        QCOMPARE(boxes(3).last()->property("imageName").toString(), QString("new_list_bg1")); // index 6
        QCOMPARE(labelText(lastRow(3), "endText"), QString("叔叔已经敲敲打打补补\n好了，请同学要记得确认哦~"));

        showList(2);
        QTRY_COMPARE(boxes(2).size(), 3);
        // Status -1 has a label in this list, though it had none among the finished orders. For 6
        // and 8 it is the other way round.
        QCOMPARE(imageOf(boxes(2)[0], "statusLabel"), QString("lable_fx"));
        QCOMPARE(imageOf(boxes(2)[1], "statusLabel"), QString());
        QCOMPARE(imageOf(boxes(2)[2], "statusLabel"), QString());
        QCOMPARE(viewTag(boxes(2)[2]), 200002);
        QCOMPARE(table(2)->rectForRow(2).height(), 156);

        showList(1);
        // The not-accepted list shows no label at all, not even for status 3, which has one among
        // the finished orders.
        QCOMPARE(imageOf(boxes(1)[0], "statusLabel"), QString());
        QCOMPARE(imageOf(boxes(1)[1], "statusLabel"), QString());
    }

    // The box's fact lines, icons and badge by list, kind and mode.
    void boxLines_data()
    {
        QTest::addColumn<int>("kind"); // -1 repairman mode
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("captionA");
        QTest::addColumn<QString>("valueA");
        QTest::addColumn<QString>("captionB");
        QTest::addColumn<QString>("valueB");
        QTest::newRow("not accepted, all kinds") << 0 << 1 << "报修地点"
                                                 << "7号楼"
                                                 << "报修时间"
                                                 << "S";
        QTest::newRow("not accepted, dormitory") << 1 << 1 << "<none>"
                                                 << "<none>"
                                                 << "报修时间"
                                                 << "S";
        QTest::newRow("not accepted, repairman") << -1 << 1 << "报修地点"
                                                 << "7号楼"
                                                 << "报修时间"
                                                 << "S";
        // Students see who does the work and the time that fits the list, accepted or finished.
        // The repairman's lists all show the place and the time of the report.
        QTest::newRow("in progress, student") << 0 << 2 << "维修人员"
                                              << ""
                                              << "受理时间"
                                              << "A";
        QTest::newRow("in progress, repairman") << -1 << 2 << "报修地点"
                                                << "7号楼"
                                                << "报修时间"
                                                << "S";
        QTest::newRow("finished, student") << 2 << 3 << "维修人员"
                                           << ""
                                           << "完成时间"
                                           << "E";
        QTest::newRow("finished, repairman") << -1 << 3 << "报修地点"
                                             << "7号楼"
                                             << "报修时间"
                                             << "S";
    }
    void boxLines()
    {
        QFETCH(int, kind);
        QFETCH(int, group);
        const bool repairman = kind < 0;
        // Only kinds 0 to 2 appear in the rows, and repairman mode does not reach the index, which
        // would be -1 there.
        const QString path = repairman ? kRepairman : QList<QString>{kAll, kDormitory, kPublicRoom}[kind];
        // The times are single letters, so the value shown tells which of the three fields it came
        // from. The counts come as a string and a number, the reverse of orders(), so both forms
        // have to be read. The null name must give an empty value under a caption that still
        // shows.
        const QByteArray reply = one({{"roomName", "7号楼"},
                                      {"repairmanName", QJsonValue::Null},
                                      {"startTime", "S"},
                                      {"acceptTime", "A"},
                                      {"endTime", "E"},
                                      {"feedbackCount", "12"},
                                      {"pictureCount", 2}});
        replyTo(path, QString::number(group), reply);
        open(repairman ? QStringLiteral("2001") : QString());
        if (kind > 0)
            chooseKind(kind);
        showList(group);
        QTRY_COMPARE(boxes(group).size(), 1);
        OrderBox *box = boxes(group).first();
        QFETCH(QString, captionA);
        QFETCH(QString, valueA);
        QFETCH(QString, captionB);
        QFETCH(QString, valueB);
        QCOMPARE(labelText(box, "captionA"), captionA);
        QCOMPARE(labelText(box, "valueA"), valueA);
        QCOMPARE(labelText(box, "captionB"), captionB);
        QCOMPARE(labelText(box, "valueB"), valueB);
        QCOMPARE(labelText(box, "feedbackBadge"), QString("12"));
        QCOMPARE(imageOf(box, "photoIcon"), QString("icon_3"));
        QCOMPARE(labelText(box, "title"), QString("水电(灯管0)"));
        // One order: the load-more row below it is the tall one.
        QCOMPARE(table(group)->rectForRow(1).height(), 300);
    }

    // Megabyte texts from the server: the title keeps above the first
    // caption, a fact line keeps to its one line, both end in an ellipsis.
    void longTextsAreCut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("titleWidth");
        QTest::newRow("not accepted, all kinds") << 0 << 1 << 130;
        QTest::newRow("not accepted, dormitory: no place line") << 1 << 1 << 130;
        // The title is narrower in this list, 95 against 130.
        QTest::newRow("in progress") << 0 << 2 << 95;
    }
    void longTextsAreCut()
    {
        QFETCH(int, kind);
        QFETCH(int, group);
        QFETCH(int, titleWidth);
        // Eight characters repeated 100000 times are 800000 characters, or about 1.2 million bytes
        // in UTF-8.
        const QString huge = QString("报修 lamp ").repeated(100000);
        const QString path = QList<QString>{kAll, kDormitory}[kind];
        replyTo(path, QString::number(group),
                one({{"itemName", huge},
                     {"roomName", huge},
                     {"repairmanName", huge},
                     {"startTime", huge},
                     {"acceptTime", huge}}));
        open();
        if (kind > 0)
            chooseKind(kind);
        showList(group);
        QTRY_COMPARE(boxes(group).size(), 1);
        OrderBox *box = boxes(group).first();
        auto *title = box->findChild<QLabel *>("title");
        // The text held by the label must itself be short. Clipping it only while painting would
        // leave the huge string in the widget to be measured again.
        QVERIFY(title->text().size() < 500);
        QVERIFY(title->text().startsWith(QString("水电(报修")));
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        // The title starts at x 8, and QRect::right() is the last column inside, so a width of 130
        // ends at 137.
        QVERIFY(title->geometry().right() < 8 + titleWidth);
        // The dormitory box has no place line, so its first caption is the time's.
        auto *firstCaption = box->findChild<QLabel *>(kind == 1 ? "captionB" : "captionA");
        QVERIFY(title->geometry().bottom() < firstCaption->geometry().top());
        for (const char *name : {"valueA", "valueB"}) {
            QLabel *value = shownLabel(box, name);
            if (!value)
                continue;
            QVERIFY2(value->text().endsWith(QChar(0x2026)), name);
            // The size hint is the width the cut text needs. At 130 or less it fits its line with
            // the ellipsis in view.
            QVERIFY2(value->sizeHint().width() <= 130, name);
        }
    }

    void noBadgeOrIcon()
    {
        // A count of "0" and a null one both mean that there is nothing to show.
        replyTo(kAll, "1", one({{"feedbackCount", "0"}, {"pictureCount", QJsonValue::Null}}));
        open();
        QTRY_COMPARE(boxes(1).size(), 1);
        QCOMPARE(labelText(boxes(1)[0], "feedbackBadge"), QString("<none>"));
        QCOMPARE(imageOf(boxes(1)[0], "photoIcon"), QString());
    }

    // Rows are reused as the list scrolls: a row filled for the first two
    // orders, which alone have a label, a photo icon and a badge, shows
    // none of them for the later orders it is filled with.
    void reusedRowsShowOnlyTheirOrder()
    {
        QJsonArray list = QJsonDocument::fromJson(orders(9, 0, {"1", "3"})).object().value("data").toArray();
        // Array elements are read as copies, so each changed order has to be written back with
        // replace().
        for (int i = 0; i < 2; ++i) {
            QJsonObject o = list.at(i).toObject();
            o.insert("status", "3");
            o.insert("feedbackCount", 4);
            o.insert("pictureCount", 1);
            list.replace(i, o);
        }
        for (int i = 2; i < list.size(); ++i) {
            QJsonObject o = list.at(i).toObject();
            o.insert("status", "1");
            list.replace(i, o);
        }
        replyTo(kAll, "3", QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact));
        open();
        showList(3);
        QTRY_COMPARE(table(3)->numberOfRows(), 6);
        QCOMPARE(labelText(boxes(3).first(), "feedbackBadge"), QString("4"));
        scrollToEnd(3);
        QVERIFY(!table(3)->cellForRowAt(0)); // its row went to the pool and came back below
        // The first two orders are out of view now, so every box here belongs to a later one. Tag
        // 300004 gives index 4, and the title must name that same order.
        for (OrderBox *box : boxes(3)) {
            const int index = RepairListRows::indexOfBoxTag(viewTag(box));
            QCOMPARE(labelText(box, "title"), QString("水电(灯管%1)").arg(index));
            QCOMPARE(imageOf(box, "statusLabel"), QString());
            QCOMPARE(imageOf(box, "photoIcon"), QString());
            QCOMPARE(labelText(box, "feedbackBadge"), QString("<none>"));
        }
        // The way back counts as well: a row that hid its label, icon and badge for a later order
        // has to show them again for the first.
        scrollToTop(3);
        QCOMPARE(imageOf(boxes(3).first(), "statusLabel"), QString("lable_ywx"));
        QCOMPARE(imageOf(boxes(3).first(), "photoIcon"), QString("icon_3"));
        QCOMPARE(labelText(boxes(3).first(), "feedbackBadge"), QString("4"));
    }

    // Tapping an order box opens the detail with what it needs.
    void openOrder_data()
    {
        // In these rows actionShow is set only for a student's finished order with status 6.
        // actionShowWork is set only for the repairman, and only while the order is not finished.
        QTest::addColumn<bool>("repairman");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("actionShow");
        QTest::addColumn<bool>("actionShowWork");
        QTest::newRow("student, finished, 6") << false << 3 << "6" << true << false;
        QTest::newRow("student, finished, 8") << false << 3 << "8" << false << false;
        QTest::newRow("student, in progress, 3") << false << 2 << "3" << false << false;
        QTest::newRow("repairman, in progress") << true << 2 << "2" << false << true;
        QTest::newRow("repairman, not accepted") << true << 1 << "1" << false << true;
        QTest::newRow("repairman, finished, 3") << true << 3 << "3" << false << false;
    }
    void openOrder()
    {
        QFETCH(bool, repairman);
        QFETCH(int, group);
        QFETCH(QString, status);
        // Ids run from 40 to 43 and only the last order has the status under test. Tapping index 3
        // must therefore open order 43, which also shows that the index is not mistaken for the
        // id.
        replyTo(repairman ? kRepairman : kAll, QString::number(group), orders(4, 40, {"1", "1", "1", status}));
        open(repairman ? QStringLiteral("2001") : QString());
        showList(group);
        QTRY_COMPARE(boxes(group).size(), 4);
        tap(boxes(group)[3]);
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        auto detail = std::dynamic_pointer_cast<RepairDetailViewController>(nav->viewControllers().last());
        QVERIFY(detail);
        QCOMPARE(detail->opening().repairFormId, QString("43"));
        QCOMPARE(detail->opening().repairType, QString("1"));
        QCOMPARE(detail->opening().repairGroup, QString::number(group));
        QCOMPARE(detail->opening().imageIndex, QString("3"));
        QFETCH(bool, actionShow);
        QFETCH(bool, actionShowWork);
        QCOMPARE(detail->opening().actionShow, actionShow);
        QCOMPARE(detail->opening().actionShowWork, actionShowWork);
        QCOMPARE(detail->opening().repairManId, repairman ? QString("2001") : QString());
        // The detail holds the list weakly and by its Refreshable base. The cast gives the same
        // base pointer to compare with, as the two addresses can differ when a class has several
        // bases.
        QCOMPARE(detail->opening().studentRepairViewController.lock().get(),
                 static_cast<ui::Refreshable *>(screen.get()));
        QVERIFY(detail->hidesBottomBarWhenPushed());
    }

    // A kind chosen while the first pages still load: the late pages of
    // the earlier kind are dropped, never mixed into the new kind's list.
    void kindChangeDropsLatePagesOfTheEarlierKind()
    {
        // The delay leaves time to choose the other kind while all three requests are still open.
        // The ids 100 and 200 tell the two kinds apart on screen.
        for (const QString group : {"1", "2", "3"})
            replyTo(kAll, group, ScriptedReply::json(orders(3, 100)).withDelay(400));
        replyTo(kDormitory, "1", orders(2, 200));
        // The recorder has to exist before the screen opens in order to catch every reply.
        // Counting the late ones in the log proves that they arrived, without which the checks
        // below could pass simply by being early.
        testsupport::LogRecorder log;
        open();
        QVERIFY(waitFor(kAll, "1", 1) && waitFor(kAll, "2", 1) && waitFor(kAll, "3", 1));
        chooseKind(1);
        QVERIFY(waitFor(kDormitory, "1", 1));
        QTRY_COMPARE(boxes(1).size(), 2);
        // The earlier kind's three pages have reached the screen's requests:
        // each is logged as received in the same call that drops it.
        QTRY_COMPARE(log.count(QRegularExpression(QStringLiteral("收到数据:.*灯管100"))), 3);
        // Read again after the late replies, since the boxes found earlier say nothing about what
        // those replies did.
        const QList<OrderBox *> shown = boxes(1);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(labelText(shown[0], "title"), QString("水电(灯管200)"));
        QCOMPARE(labelText(shown[1], "title"), QString("水电(灯管201)"));
        QVERIFY(boxes(2).isEmpty() && boxes(3).isEmpty());
        QVERIFY(!loading(1) && !loading(2) && !loading(3));
    }

    // Raised by a screen above: the not-accepted list of the current kind
    // is asked again when the list shows again, once.
    void refreshOnReappearing()
    {
        replyTo(kPublicRoom, "1", orders(2));
        open();
        QVERIFY(waitFor(kAll, "1", 1));
        chooseKind(2);
        QTRY_COMPARE(boxes(1).size(), 2);
        // Another screen must cover the list first, as the refresh happens on reappearing and not
        // when the flag is set.
        tap(boxes(1)[0]);
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        const int before = server.requestCount(kPublicRoom);
        screen->setRefresh(true);
        nav->popViewControllerAnimated(true);
        QVERIFY(waitFor(kPublicRoom, "1", 2));
        const auto r = request(kPublicRoom, "1");
        QCOMPARE(r.field("formType"), QString("2"));
        QCOMPARE(r.field("start"), QString("0"));
        // Exactly one more request on the whole path: the in-progress and finished lists are not
        // asked again.
        QCOMPARE(server.requestCount(kPublicRoom), before + 1);
        // The flag is cleared once used, so the next return to the list does not load it again.
        QCOMPARE(screen->refresh(), false);
    }

    // The add button: the phone form's binding mode first for a user
    // without a phone, else the new repair form on the kind's page.
    void addButton_data()
    {
        // The selectIndex values fit RepairFormChoices::initialKindIndex() for a user with a room:
        // 0 is indoor, 1 dormitory, 2 outdoor. All kinds also opens on the dormitory page.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("selectIndex");
        QTest::newRow("no phone") << "" << 0 << "PhoneFormViewController" << -1;
        QTest::newRow("all kinds") << "13800000000" << 0 << "StudentRepairFormNewViewController" << 1;
        QTest::newRow("dormitory") << "13800000000" << 1 << "StudentRepairFormNewViewController" << 1;
        QTest::newRow("public room") << "13800000000" << 2 << "StudentRepairFormNewViewController" << 0;
        QTest::newRow("outdoor") << "13800000000" << 3 << "StudentRepairFormNewViewController" << 2;
        // A null phone is not the same as an empty one: only the empty one leads to the binding
        // form.
        QTest::newRow("absent phone counts as bound") << QString() << 0 << "StudentRepairFormNewViewController" << 1;
    }
    void addButton()
    {
        QFETCH(QString, phone);
        QFETCH(int, kind);
        QFETCH(QString, opened);
        open(QString(), phone);
        if (kind > 0)
            chooseKind(kind);
        tap(window->findChild<QWidget *>(QStringLiteral("addButton")));
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        ViewController *top = nav->topViewController();
        if (opened == "PhoneFormViewController") {
            auto *form = qobject_cast<PhoneFormViewController *>(top);
            QVERIFY(form);
            QCOMPARE(form->viewFrom, QString("Login"));
            // The phone form leaves the bottom bar in place, whereas the repair form hides it.
            QVERIFY(!top->hidesBottomBarWhenPushed());
        } else {
            auto *form = qobject_cast<StudentRepairFormNewViewController *>(top);
            QVERIFY(form);
            QFETCH(int, selectIndex);
            QCOMPARE(form->selectIndex, selectIndex);
            QCOMPARE(form->studentRepertViewController.lock().get(), static_cast<ui::Refreshable *>(screen.get()));
            QVERIFY(top->hidesBottomBarWhenPushed());
        }
    }

    // Swiping the paging area moves the segment; a segment tap moves the area.
    void paging()
    {
        open();
        const QRect area = frameIn(screen->scrollView, window.get());
        for (int page = 1; page <= 2; ++page) {
            // The swipe runs from right to left across nearly the whole width, which moves one
            // page on. The segment has to follow, and is checked after each of the two swipes.
            drag(QPoint(area.right() - 20, area.top() + 100), QPoint(area.left() + 20, area.top() + 100));
            QTRY_COMPARE(screen->scrollView->contentOffset().x(), 320.0 * page);
            QTRY_COMPARE(screen->segmentedControl->selectedSegmentIndex(), page);
        }
        showList(1);
        QCOMPARE(screen->segmentedControl->selectedSegmentIndex(), 0);
    }

    // The sample replies of scripts/run give each list its own orders.
    void sampleReplies()
    {
        // Set before open(), so that the request handler leaves the replies alone from the first
        // request on.
        samples = true;
        server.clear();
        server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
        open();
        QTRY_COMPARE(boxes(1).size(), 1);
        QTRY_COMPARE(boxes(2).size(), 2);
        QCOMPARE(imageOf(boxes(2)[1], "statusLabel"), QString("lable_fx"));
        // Three rows mean two rows of orders and the load-more row.
        QTRY_COMPARE(table(3)->numberOfRows(), 3);
        QCOMPARE(imageOf(boxes(3)[0], "statusLabel"), QString("lable_ywx"));
    }
};

// Widgets need a full application object, unlike the choices tested on their own.
QTEST_MAIN(RepairListTest)
#include "tst_repairlist.moc"
