// The workbench driven as a manager would: its statistics, the repairmen
// and the materials lists, against the loopback server.

#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "repair/StudentRepairViewController.h"
#include "repair/WorkBenchViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/ListGestures.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
// Request paths come from the same endpoint tags the app uses, so scripted replies and request
// counts follow a changed address.
const QString kStatistics = testsupport::pathOf(net::Tag::RepairStatistics);
const QString kMen = testsupport::pathOf(net::Tag::RepairmenPage);
const QString kThings = testsupport::pathOf(net::Tag::MaterialsPage);
const QString kOrders = testsupport::pathOf(net::Tag::RepairmanOrdersPageNotAccepted);

// Wraps records in the {"data": [...]} envelope that the list replies share. An empty array is a
// valid reply with no records, unlike a reply without "data", which the failure tests use.
QByteArray list(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"data", records}}).toJson(QJsonDocument::Compact);
}

// n repairmen named 师傅<from>... with ids u<from>...
QByteArray men(int n, int from = 0, const QString &name = QStringLiteral("师傅"))
{
    // The counts mix numbers and texts on purpose: record 3 carries noAcceptCount 3 as a number,
    // dealCount "4" and monthCount "7.9" as texts. repairmenPaging() expects that row to show 3, 4
    // and 7, so the fraction must be cut off, not rounded.
    QJsonArray records;
    for (int i = from; i < from + n; ++i)
        records.append(QJsonObject{{"userId", QStringLiteral("u%1").arg(i)},
                                   {"repairManName", name + QString::number(i)},
                                   {"noAcceptCount", i},
                                   {"dealCount", QString::number(i + 1)},
                                   {"monthCount", "7.9"}});
    return list(records);
}

// n materials numbered from `from`, in the manner of men(). The null specification must show as an
// empty label, and the stock arrives as text, so record 1 has "100 + 1" and its row reads 101个.
QByteArray things(int n, int from = 0, const QString &name = QStringLiteral("材料"))
{
    QJsonArray records;
    for (int i = from; i < from + n; ++i)
        records.append(QJsonObject{{"assetsName", name + QString::number(i)},
                                   {"brand", "公牛"},
                                   {"specification", QJsonValue::Null},
                                   {"monthUsedCount", 12},
                                   {"stockCount", QString::number(100 + i)},
                                   {"unit", "个"}});
    return list(records);
}

// One reply with all four blocks. The month block has noAccept and beRepair where the others have
// dealRepair and finishCount. The values differ between the blocks, so a label filled from the
// wrong one is noticed, as with the totals 30, 2, 7 and 300.
const QByteArray kFullStatistics =
    R"({"data":{"monthRepair":{"time":"2014年3月","totalRepair":30,"noAccept":3,"beRepair":8},)"
    R"("todayRepair":{"time":"03-12","totalRepair":2,"dealRepair":1,"finishCount":0},)"
    R"("weekRepair":{"time":"03.10-03.16","totalRepair":7,"dealRepair":5,"finishCount":4},)"
    R"("yearRepair":{"time":"2014","totalRepair":300,"dealRepair":250,"finishCount":240}}})";
} // namespace

// Each test scripts the server's replies first, then calls open(), which sends the first requests
// of all three pages, and then acts through clicks, drags and typed text. Results are read back
// from labels, row counts, recorded requests and log lines. Replies must be scripted before
// open(), or the first load is answered with the defaults from init().
class WorkBenchTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    std::shared_ptr<WorkBenchViewController> screen;
    std::shared_ptr<NavigationController> nav;
    testsupport::LogRecorder logs;

    // The workbench alone in a window on a device of this height.
    void open(const QString &device = QStringLiteral("4"))
    {
        // The device kind, the logged-in user and the skin are all set before the window is shown,
        // because showing it is what starts the layout and the first requests, and those carry the
        // user's id 1001.
        screen = std::make_shared<WorkBenchViewController>();
        Device::current().setKind(device); // a new device began in init()
        session.app = std::make_unique<AppDelegate>();
        session.app->session.loginUserModel = testsupport::AppSession::defaultUser();
        Images::setSkinName(QStringLiteral("new"));
        nav = std::make_shared<NavigationController>(screen);
        session.window = std::make_unique<Window>();
        session.window->setRootViewController(nav);
        session.window->makeKeyAndVisible();
        // A failed check in a helper returns from the helper, not from the test that called it;
        // QTest still records the test as failed.
        QVERIFY(QTest::qWaitForWindowExposed(session.window.get()));
    }

    Window *window() const { return session.window.get(); }

    QString text(const char *name) const
    {
        auto *l = screen->view()->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<none>");
    }

    // An overlay shows over the view (the statistics page) or the list.
    static bool loading(QWidget *over) { return testsupport::shownOverlay(over); }

    // Page 0 is the statistics, 1 the materials and 2 the repairmen, side by side at 320 points
    // each. Waiting for the offset, 640 for page 2, lets the scroll finish before a test taps or
    // drags on the page.
    void showPage(int page)
    {
        SegmentedControl *segments = screen->segmentedControl;
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->rectForSegment(page).center());
        QTRY_COMPARE(screen->scrollView->contentOffset().x(), 320.0 * page);
    }

    void drag(QPoint from, QPoint to) { testsupport::drag(window(), from, to); }

    // Waits until the overlay is gone, as it would lie over the list and take the drag. Reaching
    // the end brings the load-more row into view, and that by itself asks for the next page when
    // one may be asked for.
    void scrollToEnd(TableView *t)
    {
        QTRY_VERIFY(!loading(t));
        QVERIFY(testsupport::scrollToEnd(t, window()));
    }

    void scrollToTop(TableView *t) { testsupport::scrollToTop(t, window()); }

    // Pulls the list down to refresh it, once no overlay covers it. The request this sends starts
    // at "0", which is how the tests tell it from a request for a later page.
    void pull(TableView *t)
    {
        QTRY_VERIFY(!loading(t));
        testsupport::pull(t, window());
    }

    // The last row is not a record but the load-more or end row, so a list of 10 records has 11
    // rows.
    TableViewCell *lastRow(TableView *t) const { return t->cellForRowAt(t->numberOfRows() - 1); }
    QString rowText(TableView *t, int row, const char *name) const
    {
        TableViewCell *cell = t->cellForRowAt(row);
        auto *l = cell ? cell->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Compares the image by the name kept in the label's "imageName" property, not by its pixels.
    QString imageOf(QLabel *l) const { return l->property("imageName").toString(); }
    QString colourOf(QLabel *l) const { return l->palette().color(QPalette::WindowText).name(); }

    // Text typed through the input method, as Chinese is.
    void typeText(QLineEdit *field, const QString &text)
    {
        // Empties the field first: the commit string is inserted into what is there, so an older
        // search text would otherwise stay in front of the new one.
        testsupport::typeInto(field, QString());
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }

    // The connection alert covers the window: tapped away as a user would.
    void dismissAlert()
    {
        QTRY_VERIFY(currentAlert());
        currentAlert()->pressButton(0);
        // Waits until the alert has gone, because the next tap or drag would otherwise meet the
        // alert instead of the list.
        QTRY_VERIFY(!currentAlert());
    }

    QAbstractButton *header(const char *name) const
    {
        return screen->view()->findChild<QAbstractButton *>(QLatin1String(name));
    }

    // The logged arrival of a reply that holds this text, dropped or not.
    bool replyLogged(const QString &marker) const
    {
        // Looks for one log line that holds both the arrival text and the marker. This lets a test
        // wait for a reply that leaves no trace on screen.
        return !logs.lines.filter(QStringLiteral("收到数据")).filter(marker).isEmpty();
    }

    // Gives the named fields as "name=value" texts in the order asked for, so one comparison
    // covers them all and a mismatch shows which field differs.
    QStringList fields(const testsupport::RecordedRequest &r, const QStringList &names) const
    {
        QStringList values;
        for (const QString &name : names)
            values << name + '=' + r.field(name);
        return values;
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }

    // A new device; then the replies of the test are scripted.
    void init()
    {
        session.begin();
        // Defaults for tests that script nothing: full statistics and two empty lists. A test's
        // own setReply() takes the place of these.
        server.setJson(kStatistics, kFullStatistics);
        server.setJson(kMen, men(0));
        server.setJson(kThings, things(0));
        // Cleared last, so that the counts of log lines in the tests start from zero after the
        // setup.
        logs.clear();
    }

    void cleanup()
    {
        // The test's own references go before the session stops, so that they do not keep the
        // controllers alive beyond it.
        screen.reset();
        nav.reset();
        session.stop();
    }

    void statistics_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("month"); // heading, then the three values
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QString>("toast");
        QTest::newRow("numbers") << kFullStatistics << QStringList{"2014年3月", "30", "3", "8"}
                                 << QStringList{"03-12", "2", "1", "0"} << "";
        // The same reply with three month and today counts as texts. The colon and the comma in
        // the patterns keep the change to whole values: ":30," does not touch the year's 300, and
        // ":3," does not touch 30.
        QByteArray texts = kFullStatistics;
        texts.replace(":30,", ":\"30\",").replace(":3,", ":\"3\",").replace(":2,", ":\"2\",");
        QTest::newRow("counts as texts") << texts << QStringList{"2014年3月", "30", "3", "8"}
                                         << QStringList{"03-12", "2", "1", "0"} << "";
        // A missing count and a null block both read as 0, and the null block's heading as empty.
        // This reply has no year block either, which statistics() checks as well.
        QTest::newRow("noAccept missing, today null")
            << QByteArray(
                   R"({"data":{"monthRepair":{"time":"三月","totalRepair":30,"beRepair":8},"todayRepair":null}})")
            << QStringList{"三月", "30", "0", "8"} << QStringList{"", "0", "0", "0"} << "";
        // A reply without a "data" object is a failure even when it says success: the labels stay
        // empty, without zeros, and a toast tells of it. The next row holds a list in "data" to
        // the same result.
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << QStringList{"", "", "", ""}
                                 << QStringList{"", "", "", ""} << "获取维修信息失败";
        QTest::newRow("data a list") << QByteArray(R"({"data":[]})") << QStringList{"", "", "", ""}
                                     << QStringList{"", "", "", ""} << "获取维修信息失败";
    }
    void statistics()
    {
        QFETCH(QByteArray, reply);
        // The delay of 200 ms keeps the reply away long enough for the overlay and its text to be
        // checked before it goes.
        server.setReply(kStatistics, ScriptedReply::json(reply).withDelay(200));
        open();
        QVERIFY(server.waitForRequest(kStatistics));
        QCOMPARE(server.lastRequest(kStatistics).formFields(), (QList<QPair<QString, QString>>{{"userId", "1001"}}));
        QCOMPARE(screen->title(), QString("工作台"));
        QVERIFY(loading(screen->repairView));
        QCOMPARE(screen->repairView->findChild<ProgressOverlay *>()->labelText(), QString("Tavi正在努力加载中"));
        QTRY_VERIFY(!loading(screen->repairView));

        QFETCH(QStringList, month);
        QFETCH(QStringList, today);
        QFETCH(QString, toast);
        QCOMPARE(
            (QStringList{text("mouthLabel"), text("mouthTotalLabel"), text("mouthNoAccLabel"), text("mouthBeLabel")}),
            month);
        QCOMPARE((QStringList{text("todayLabel"), text("todayTotalLabel"), text("todayDealLabel"),
                              text("todayFinishLabel")}),
                 today);
        if (toast.isEmpty()) {
            // The heading 三月 marks the row whose reply has no year block, so its finish count must
            // be 0; the other replies that show no toast hold 240.
            QCOMPARE(text("yearFinishLabel"), QString(month[0] == "三月" ? "0" : "240"));
            QVERIFY(toastTexts().isEmpty());
        } else {
            QCOMPARE(toastTexts(), QStringList{toast});
        }
        // The title is checked after the failed replies too, since it does not depend on the data.
        QCOMPARE(text("weekDealTitleLabel"), QString("处理"));
    }

    // The statistics page scrolls on its own only on the shorter screen.
    void statisticsLayout_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("pageHeight");
        // The two page heights differ by 88 points, the difference in height between the two
        // screens: 411 - 323 = 88.
        QTest::newRow("4-inch") << "4" << 411;
        QTest::newRow("3.5-inch") << "3.5" << 323;
    }
    void statisticsLayout()
    {
        QFETCH(QString, device);
        QFETCH(int, pageHeight);
        open(device);
        QCOMPARE(screen->scrollView->geometry(), QRect(0, 43, 320, Device::current().screenHeight - 63));
        QCOMPARE(screen->manView->geometry(), QRect(640, 0, 320, pageHeight));
        // The materials list gives up 120 points of its page, which leaves 291 on the taller
        // screen and 203 on the shorter one.
        QCOMPARE(screen->thingTableView->height(), pageHeight - 120);
        if (device == "4") {
            // The statistics content is 378 points high. That fits in 411, so no scroll view is
            // made for it; it does not fit in 323, so the shorter screen has one.
            QVERIFY(!screen->repairScrollView);
            QCOMPARE(screen->repairView->geometry(), QRect(0, 0, 320, pageHeight));
        } else {
            QVERIFY(screen->repairScrollView);
            QCOMPARE(screen->repairScrollView->geometry(), QRect(0, 0, 320, pageHeight));
            QCOMPARE(screen->repairScrollView->contentSize(), QSize(320, 378));
            QCOMPARE(screen->repairView->geometry(), QRect(0, 0, 320, 368));
            // The year block, below the fold, comes into view by dragging.
            const QRect f = frameIn(screen->repairScrollView, window());
            // The drag covers nearly the whole height of the page, far more than the 378 - 323 =
            // 55 points there are to scroll, so the offset must come to rest at its limit.
            drag(QPoint(160, f.bottom() - 10), QPoint(160, f.top() + 10));
            QTRY_COMPARE(screen->repairScrollView->contentOffset().y(), 378.0 - pageHeight);
        }
    }

    // Three failures at load make one alert; after it is gone a later
    // failure shows none but still undoes its request.
    void alertOnce()
    {
        {
            testsupport::DeadServer dead;
            open();
            QTRY_VERIFY(currentAlert());
            // All three overlays must be gone before the log is counted below; the alert can be up
            // while some of the requests are still failing.
            QTRY_VERIFY(!loading(screen->repairView) && !loading(screen->manTableView) &&
                        !loading(screen->thingTableView));
        }
        QCOMPARE(currentAlert()->title(), QString("无法连接"));
        QCOMPARE(currentAlert()->message(), QString("您所在地的网络信号微弱，Tavi无法连接到服务（＋﹏＋）"));
        QCOMPARE(currentAlert()->buttonTitles(), QStringList{"确定"});
        // One line per failed request, three in all, while just one alert was shown for them.
        QCOMPARE(logs.count(QRegularExpression(QStringLiteral("Error:连接数据服务器超时$"))), 3);
        currentAlert()->pressButton(0);
        QTRY_VERIFY(!currentAlert());

        showPage(2);
        auto *control = screen->manTableView->findChild<PullToRefreshControl *>();
        {
            testsupport::DeadServer dead;
            pull(screen->manTableView);
            // The count runs on from the three failures at load, so 4 means that the pull's
            // request has failed too. The dead server must live until then.
            QTRY_COMPARE(logs.count(QStringLiteral("Error:连接数据服务器超时")), 4);
            QVERIFY(!control->isRefreshing()); // undone by the failure
        }
        QVERIFY(!currentAlert());
    }

    void repairmenPaging()
    {
        // setReply() gives the answer to the first request and queueReply() lines up those for the
        // requests after it, in order. The delay of 1500 ms keeps the second page on its way while
        // the row is read and tapped.
        server.setReply(kMen, ScriptedReply::json(men(10)));
        server.queueReply(kMen, ScriptedReply::json(men(5, 10)).withDelay(1500));
        server.queueReply(kMen, ScriptedReply::json(men(3, 50)));
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        // Ten records and the load-more row.
        QTRY_COMPARE(t->numberOfRows(), 11);
        QCOMPARE(rowText(t, 0, "nameLabel"), QString("师傅0"));
        QCOMPARE(rowText(t, 3, "noAcceptLabel"), QString("3"));
        QCOMPARE(rowText(t, 3, "dealLabel"), QString("4"));
        QCOMPARE(rowText(t, 3, "monthLabel"), QString("7"));
        scrollToEnd(t);
        QVERIFY(server.waitForRequests(kMen, 2));
        // The next page starts at the number of records already held, here 10.
        QCOMPARE(fields(server.requests(kMen).at(1), {"userId", "start", "limit"}),
                 (QStringList{"userId=1001", "start=10", "limit=10"}));
        QCOMPARE(lastRow(t)->findChild<QLabel *>("moreLabel")->text(), QString("正在加载中..."));

        // A tap while that page is on its way asks for nothing more.
        tap(lastRow(t));
        QCOMPARE(server.pendingCount(), 1);
        QTRY_COMPARE(t->numberOfRows(), 16);
        scrollToEnd(t);
        // The second page had 5 records, fewer than the limit of 10, so the list is complete at 15
        // and its last row shows the end image instead of loading text.
        QVERIFY(lastRow(t) && lastRow(t)->findChild<QLabel *>("endImage"));
        // The next request is the pull's: the tap sent none.
        pull(t);
        QVERIFY(server.waitForRequests(kMen, 3));
        // Had the tap on the loading row sent a request, it would stand here as the third with a
        // start of 10 or more. The pull's reply then replaces the 15 records by 3, which makes 4
        // rows.
        QCOMPARE(server.requests(kMen).at(2).field("start"), QString("0"));
        QTRY_COMPARE(t->numberOfRows(), 4);
        QCOMPARE(rowText(t, 0, "nameLabel"), QString("师傅50"));
    }

    // A page that failed leaves its row asking no more when shown; a tap
    // on the row asks again.
    void repairmenLoadMoreTap()
    {
        server.setReply(kMen, ScriptedReply::json(men(10)));
        // The failed request does not reach this server, so this reply is still waiting when the
        // row is tapped. Its delay of 1000 ms leaves time to read the row's text while the request
        // runs.
        server.queueReply(kMen, ScriptedReply::json(men(2, 10)).withDelay(1000));
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        {
            testsupport::DeadServer dead;
            scrollToEnd(t);
            dismissAlert();
        }
        // The row keeps the text of the request that failed. After the tap it reads 正在加载...,
        // without 中, and that tells the two ways of asking apart.
        QCOMPARE(lastRow(t)->findChild<QLabel *>("moreLabel")->text(), QString("正在加载中..."));
        tap(lastRow(t));
        QVERIFY(server.waitForRequests(kMen, 2));
        QCOMPARE(server.requests(kMen).at(1).field("start"), QString("10"));
        QCOMPARE(lastRow(t)->findChild<QLabel *>("moreLabel")->text(), QString("正在加载..."));
        QTRY_COMPARE(t->numberOfRows(), 13);
    }

    // A pull after two full pages: its reply replaces them; its failure
    // (or a reply without data) lets the next page go on from 20.
    void repairmenRefresh_data()
    {
        QTest::addColumn<int>("outcome"); // 0 reply, 1 transport failure, 2 no data
        QTest::newRow("reply") << 0;
        QTest::newRow("transport failure") << 1;
        QTest::newRow("no data") << 2;
    }
    void repairmenRefresh()
    {
        QFETCH(int, outcome);
        server.setReply(kMen, ScriptedReply::json(men(10)));
        server.queueReply(kMen, ScriptedReply::json(men(10, 10)));
        // With a transport failure the pull does not reach the server, so this reply goes to the
        // request for the next page instead. That case checks the request's start and not the
        // records that come back.
        server.queueReply(kMen,
                          outcome == 2 ? ScriptedReply::json(R"({"message":"x"})") : ScriptedReply::json(men(10, 100)));
        server.queueReply(kMen, ScriptedReply::json(men(1, 20)));
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        scrollToEnd(t);
        QTRY_COMPARE(t->numberOfRows(), 21);
        {
            // Holds a dead server in just one of the three cases. It ends with the block, so the
            // server answers again when the next page is asked for.
            std::optional<testsupport::DeadServer> dead;
            if (outcome == 1)
                dead.emplace();
            pull(t);
            if (outcome == 1)
                dismissAlert();
            QTRY_VERIFY(!t->findChild<PullToRefreshControl *>()->isRefreshing());
        }
        if (outcome == 0) {
            QCOMPARE(server.requests(kMen).at(2).field("start"), QString("0"));
            QCOMPARE(t->numberOfRows(), 11);
            QCOMPARE(rowText(t, 0, "nameLabel"), QString("师傅100"));
            return;
        }
        // A failed pull keeps the 20 records and the load-more row.
        QCOMPARE(t->numberOfRows(), 21);
        QCOMPARE(toastTexts(), outcome == 2 ? QStringList{"获取人员失败"} : QStringList{});
        scrollToEnd(t);
        // The server has seen two pages and the next one, plus the pull if it got through: 4
        // requests without data, 3 after a transport failure.
        const int next = outcome == 2 ? 4 : 3;
        QVERIFY(server.waitForRequests(kMen, next));
        QCOMPARE(server.requests(kMen).at(next - 1).field("start"), QString("20"));
    }

    // A page asked for before a pull is dropped when it comes after it.
    void refreshDropsEarlierPage()
    {
        server.setReply(kMen, ScriptedReply::json(men(10)));
        // The name 迟到 marks the late page in the log. With a delay of 1500 ms it arrives after the
        // pull's reply, which is the order this test needs.
        server.queueReply(kMen, ScriptedReply::json(men(10, 10, QStringLiteral("迟到"))).withDelay(1500));
        server.queueReply(kMen, ScriptedReply::json(men(10, 100)));
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        scrollToEnd(t);
        QVERIFY(server.waitForRequests(kMen, 2));
        pull(t);
        QVERIFY(server.waitForRequests(kMen, 3));
        QTRY_COMPARE(rowText(t, 0, "nameLabel"), QString("师傅100"));
        // Without this wait the checks below could pass simply because the late page had not come
        // yet. The events processed afterwards let the handling that follows the log line finish.
        QTRY_VERIFY(replyLogged(QStringLiteral("迟到")));
        QCoreApplication::processEvents();
        // A late page that was taken in would be added at the end and make 21 rows, so the row
        // count is the check that finds it.
        QCOMPARE(t->numberOfRows(), 11);
        QCOMPARE(rowText(t, 0, "nameLabel"), QString("师傅100"));
    }

    // While a pull is on its way the load-more row asks for nothing: that
    // page would start at the pull's "0".
    void noPageWhileRefreshing()
    {
        server.setReply(kMen, ScriptedReply::json(men(10)));
        // The pull is never answered, so the list is still refreshing when its last row comes into
        // view.
        server.queueReply(kMen, ScriptedReply::silence());
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        pull(t);
        QVERIFY(server.waitForRequests(kMen, 2));
        scrollToEnd(t);
        QCOMPARE(lastRow(t)->findChild<QLabel *>("moreLabel")->text(), QString("正在加载中..."));
        // Each request is logged as it is sent: the first page and the pull.
        QCOMPARE(logs.count(QStringLiteral("请求工人列表")), 2);
    }

    void openRepairman()
    {
        // Takes the records out of the men() reply to change them: the first loses its user id and
        // the second gets a name of its own, which shows up in the title of the screen it opens.
        QJsonArray records = QJsonDocument::fromJson(men(2)).object().value("data").toArray();
        QJsonObject nameless = records.at(0).toObject();
        nameless.remove("userId");
        records.replace(0, nameless);
        QJsonObject li = records.at(1).toObject();
        li.insert("repairManName", "李师傅");
        records.replace(1, li);
        server.setJson(kMen, list(records));
        server.setJson(kOrders, R"({"data":[]})");
        open();
        showPage(2);
        TableView *t = screen->manTableView;
        QTRY_COMPARE(t->numberOfRows(), 3);
        // Remembered so that the check at the end counts from here, whatever the first load sent.
        const int requestsBefore = server.requestCount(kMen);

        tap(t->cellForRowAt(0)); // no id: nothing to open
        tap(t->cellForRowAt(1));
        // Two controllers after two taps: the row without an id opened nothing, and the second row
        // opened the orders of u1.
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        auto *orders = qobject_cast<StudentRepairViewController *>(nav->topViewController());
        QVERIFY(orders);
        QCOMPARE(orders->title(), QString("李师傅维修单"));
        QCOMPARE(orders->repairManId(), QString("u1"));
        QVERIFY(server.waitForRequests(kOrders, 3));
        QStringList groups;
        for (const auto &r : server.requests(kOrders)) {
            QCOMPARE(r.field("userId"), QString("u1"));
            QCOMPARE(r.field("formType"), QString("0"));
            groups << r.field("group");
        }
        // The three requests, one for each group, may arrive in any order, so the groups are
        // sorted before they are compared.
        groups.sort();
        QCOMPARE(groups, (QStringList{"1", "2", "3"}));

        nav->popViewControllerAnimated(false);
        QTRY_VERIFY(nav->topViewController() == screen.get());
        QCOMPARE(t->numberOfRows(), 3);
        QCOMPARE(screen->segmentedControl->selectedSegmentIndex(), 2);
        // Nothing reloaded on the way back: the next request is the pull's.
        pull(t);
        QVERIFY(server.waitForRequests(kMen, requestsBefore + 1));
        QCOMPARE(server.requests(kMen).last().field("start"), QString("0"));
    }

    // The header taps and the fields they send.
    void headerTaps()
    {
        open();
        QVERIFY(server.waitForRequest(kThings));
        QCOMPARE(
            server.lastRequest(kThings).formFields(),
            (QList<QPair<QString, QString>>{
                {"userId", "1001"}, {"start", "0"}, {"limit", "10"}, {"order", "0"}, {"dir", "1"}, {"condition", ""}}));
        showPage(1);
        QTRY_VERIFY(!loading(screen->thingTableView));
        // The first query has order 0, yet the header shows it as the use column, downwards.
        // failureAfterTwoResorts() has to tell this from a real sort by use.
        QCOMPARE(imageOf(screen->useIconImageView), QString("down_foc"));
        QCOMPARE(imageOf(screen->totalIconImageView), QString("down"));
        const QString chosen = QColor(99, 99, 99).name(), other = QColor(31, 45, 44).name();
        QCOMPARE(colourOf(screen->useLabel), chosen);

        // What one tap must lead to: the order and direction sent, both arrows, and which of the
        // two titles has the chosen colour.
        struct Step {
            const char *header, *order, *dir, *useArrow, *totalArrow;
            bool stockChosen;
        };
        // A tap on a new column starts with direction 1, and another tap on the same column
        // switches between 1 and 2. The first tap on the use header counts as new, since it goes
        // from order 0 to 2. Coming back from the stock column at direction 2 starts again at 1.
        const Step steps[] = {
            {"useHeader", "2", "1", "down_foc", "down", false}, {"useHeader", "2", "2", "up_foc", "down", false},
            {"useHeader", "2", "1", "down_foc", "down", false}, {"totalHeader", "1", "1", "down", "down_foc", true},
            {"totalHeader", "1", "2", "down", "up_foc", true},  {"useHeader", "2", "1", "down_foc", "down", false}};
        // Starts at 1 for the request of the first load, so the first tap waits for request 2.
        int n = 1;
        for (const Step &step : steps) {
            tap(header(step.header));
            QVERIFY(server.waitForRequests(kThings, ++n));
            QCOMPARE(fields(server.lastRequest(kThings), {"start", "order", "dir", "condition"}),
                     (QStringList{"start=0", QStringLiteral("order=%1").arg(step.order),
                                  QStringLiteral("dir=%1").arg(step.dir), "condition="}));
            QCOMPARE(imageOf(screen->useIconImageView), QString(step.useArrow));
            QCOMPARE(imageOf(screen->totalIconImageView), QString(step.totalArrow));
            QCOMPARE(colourOf(screen->totalLabel), step.stockChosen ? chosen : other);
            QCOMPARE(colourOf(screen->useLabel), step.stockChosen ? other : chosen);
            // Each re-sort covers the list until its reply.
            QTRY_VERIFY(!loading(screen->thingTableView));
        }
    }

    // A re-sort that fails leaves the header and the later pages on the
    // query of the records shown.
    void failedResort_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::newRow("transport failure") << true;
        QTest::newRow("no data") << false;
    }
    void failedResort()
    {
        QFETCH(bool, transport);
        server.setReply(kThings, ScriptedReply::json(things(10)));
        server.queueReply(kThings, ScriptedReply::json(things(10, 10)));
        // This reply is queued just for the case where the sort reaches the server. Otherwise it
        // would be left over and answer the request for the next page.
        if (!transport)
            server.queueReply(kThings, ScriptedReply::json(R"({"data":null})"));
        server.queueReply(kThings, ScriptedReply::json(things(2, 20)));
        open();
        showPage(1);
        TableView *t = screen->thingTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        scrollToEnd(t);
        QTRY_COMPARE(t->numberOfRows(), 21);
        {
            std::optional<testsupport::DeadServer> dead;
            if (transport)
                dead.emplace();
            tap(header("totalHeader"));
            // Checked without waiting, as the tap itself moves the arrow. The failure then moves
            // it back, which is waited for.
            QCOMPARE(imageOf(screen->totalIconImageView), QString("down_foc")); // shown while it runs
            QTRY_COMPARE(imageOf(screen->totalIconImageView), QString("down"));
            if (transport)
                dismissAlert();
        }
        QCOMPARE(imageOf(screen->useIconImageView), QString("down_foc"));
        QCOMPARE(colourOf(screen->useLabel), QColor(99, 99, 99).name());
        QTRY_VERIFY(!loading(t));
        QCOMPARE(t->numberOfRows(), 21);
        QCOMPARE(toastTexts(), transport ? QStringList{} : QStringList{"获取材料失败"});
        scrollToEnd(t);
        const int next = transport ? 3 : 4;
        QVERIFY(server.waitForRequests(kThings, next));
        // The next page must go on with the query of the 20 records shown. With the failed sort's
        // order=1 it would mix two orders in one list.
        QCOMPARE(fields(server.requests(kThings).at(next - 1), {"start", "order", "dir"}),
                 (QStringList{"start=20", "order=0", "dir=1"}));
        QTRY_COMPARE(t->numberOfRows(), 23);
    }

    // Two re-sorts before any answer: the second's failure goes back to the
    // search on screen, not to the first tap's sort, and the next page goes
    // on from the records shown.
    void failureAfterTwoResorts()
    {
        // Six replies in the order of the requests: the first load, the search, its second page,
        // the first sort without an answer, the second sort cut off, and the third page of the
        // search.
        server.setReply(kThings, ScriptedReply::json(things(10)));
        server.queueReply(kThings, ScriptedReply::json(things(10, 0, QStringLiteral("灯管"))));
        server.queueReply(kThings, ScriptedReply::json(things(10, 10, QStringLiteral("灯管"))));
        server.queueReply(kThings, ScriptedReply::silence());
        server.queueReply(kThings, ScriptedReply::closeWithoutAnswer());
        server.queueReply(kThings, ScriptedReply::json(things(2, 20, QStringLiteral("灯管"))));
        open();
        showPage(1);
        TableView *t = screen->thingTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        typeText(screen->searchTextField, QStringLiteral("灯管"));
        tap(screen->view()->findChild<QAbstractButton *>("searchButton"));
        QTRY_COMPARE(rowText(t, 0, "nameLabel"), QString("灯管0"));
        scrollToEnd(t);
        QTRY_COMPARE(t->numberOfRows(), 21);

        tap(header("useHeader"));
        // The first sort must have reached the server before the second tap, so that it takes the
        // silent reply and the second one the closed connection.
        QVERIFY(server.waitForRequests(kThings, 4));
        tap(header("useHeader"));
        QCOMPARE(imageOf(screen->useIconImageView), QString("up_foc"));
        dismissAlert();
        // This arrow would look the same after a return to the first tap's sort, which is order 2
        // downwards. The order=0 in the next page's request below is what tells them apart.
        QCOMPARE(imageOf(screen->useIconImageView), QString("down_foc"));
        QTRY_VERIFY(!loading(t));
        QCOMPARE(t->numberOfRows(), 21);
        scrollToEnd(t);
        QVERIFY(server.waitForRequests(kThings, 6));
        QCOMPARE(fields(server.requests(kThings).at(5), {"start", "order", "dir", "condition"}),
                 (QStringList{"start=20", "order=0", "dir=1", "condition=灯管"}));
        QTRY_COMPARE(t->numberOfRows(), 23);
    }

    void search()
    {
        // Five replies: two pages of everything, two pages of the search with the second one
        // short, and an empty list for the last search.
        server.setReply(kThings, ScriptedReply::json(things(10)));
        server.queueReply(kThings, ScriptedReply::json(things(10, 10)));
        server.queueReply(kThings, ScriptedReply::json(things(10, 0, QStringLiteral("灯管"))));
        server.queueReply(kThings, ScriptedReply::json(things(1, 10, QStringLiteral("灯管"))));
        server.queueReply(kThings, ScriptedReply::json(things(0)));
        open();
        showPage(1);
        TableView *t = screen->thingTableView;
        QTRY_COMPARE(t->numberOfRows(), 11);
        QCOMPARE(rowText(t, 1, "nameLabel"), QString("材料1"));
        QCOMPARE(rowText(t, 1, "brandLabel"), QString("公牛"));
        QCOMPARE(rowText(t, 1, "specificationLabel"), QString(""));
        QCOMPARE(rowText(t, 1, "usedLabel"), QString("12个"));
        QCOMPARE(rowText(t, 1, "stockLabel"), QString("101个"));
        scrollToEnd(t);
        QTRY_COMPARE(t->numberOfRows(), 21);
        scrollToTop(t); // so that the new list's load-more row is out of view

        typeText(screen->searchTextField, QStringLiteral("灯管"));
        tap(screen->view()->findChild<QAbstractButton *>("searchButton"));
        QVERIFY(server.waitForRequests(kThings, 3));
        QCOMPARE(fields(server.requests(kThings).at(2), {"start", "order", "dir", "condition"}),
                 (QStringList{"start=0", "order=0", "dir=1", "condition=灯管"}));
        // Searching takes the focus from the field.
        QVERIFY(!screen->searchTextField->hasFocus());
        QTRY_COMPARE(t->numberOfRows(), 11);
        QCOMPARE(rowText(t, 0, "nameLabel"), QString("灯管0"));
        scrollToEnd(t);
        QVERIFY(server.waitForRequests(kThings, 4));
        // The later pages of a search carry its condition as well, and their start counts the
        // records found, not the 20 shown before.
        QCOMPARE(fields(server.requests(kThings).at(3), {"start", "condition"}),
                 (QStringList{"start=10", "condition=灯管"}));

        // An empty field searches for everything.
        testsupport::typeInto(screen->searchTextField, QString());
        tap(screen->view()->findChild<QAbstractButton *>("searchButton"));
        QVERIFY(server.waitForRequests(kThings, 5));
        QCOMPARE(fields(server.requests(kThings).at(4), {"start", "condition"}),
                 (QStringList{"start=0", "condition="}));
    }

    void pageSwitching()
    {
        open();
        // All three pages send their first request at once, also those not yet in view. They must
        // all be counted before switching, or a late one would look like a reload.
        QVERIFY(server.waitForRequest(kStatistics) && server.waitForRequest(kMen) && server.waitForRequest(kThings));
        const int sent = server.requests().size();
        const QRect area = frameIn(screen->scrollView, window());
        // A swipe to the left over nearly the whole width moves on by one page, and the segment
        // has to follow it. showPage() then tests the other direction, from segment to page.
        drag(QPoint(area.right() - 20, area.top() + 100), QPoint(area.left() + 20, area.top() + 100));
        QTRY_COMPARE(screen->scrollView->contentOffset().x(), 320.0);
        QTRY_COMPARE(screen->segmentedControl->selectedSegmentIndex(), 1);
        showPage(2);
        QCOMPARE(screen->segmentedControl->selectedSegmentIndex(), 2);
        // Neither sent a request: the next one the server sees is the pull's.
        pull(screen->manTableView);
        QVERIFY(server.waitForRequests(kMen, 2));
        // Exactly one request more, the pull's, so neither the swipe nor the click on the segment
        // loaded anything.
        QCOMPARE(server.requests().size(), sent + 1);
    }

    // The sample replies of scripts/run walk all three pages.
    void sampleReplies()
    {
        server.clear(); // the sample replies only
        server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
        open();
        QTRY_COMPARE(text("mouthTotalLabel"), QString("128"));
        QCOMPARE(text("todayTotalLabel"), QString("6"));
        showPage(1);
        // This local hides the helper function things() for the rest of the test, as men does
        // further down.
        TableView *things = screen->thingTableView;
        QTRY_COMPARE(things->numberOfRows(), 11);
        tap(header("totalHeader"));
        // The first row changes once the list sorted by stock has arrived, so waiting for it also
        // shows that the sort was answered.
        QTRY_COMPARE(rowText(things, 0, "stockLabel"), QString("186个"));
        typeText(screen->searchTextField, QStringLiteral("灯"));
        tap(screen->view()->findChild<QAbstractButton *>("searchButton"));
        // Three materials match, and the last row makes four.
        QTRY_COMPARE(things->numberOfRows(), 4);
        showPage(2);
        TableView *men = screen->manTableView;
        QTRY_COMPARE(men->numberOfRows(), 11);
        scrollToEnd(men);
        // Ten repairmen from the first page, four from the second and the last row.
        QTRY_COMPARE(men->numberOfRows(), 15);
        server.setSampleDir(QString());
    }
};

// Gives the program a main() that runs the private slots as tests, with each _data slot feeding
// the test of the same name. The class with Q_OBJECT is defined in this .cpp, so the moc file has
// to be included after it.
QTEST_MAIN(WorkBenchTest)
#include "tst_workbench.moc"
