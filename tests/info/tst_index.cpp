// The home feed on its tab after signing in, against the loopback server:
// what it shows, what a tap on each entry opens, and when it reloads.

#include "info/IndexViewController.h"
#include "info/MessageBoardSonViewController.h"
#include "info/NoticeDetailViewController.h"
#include "platform/core/Device.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/TableView.h"
#include "platform/views/Toast.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/ListGestures.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::ScriptedReply;
using testsupport::tap;

namespace {
// The scripted replies and the request checks both use these strings, so a reply set for a path
// and a count read from it meet on the same key. They are initialised before main runs, so no
// application object exists yet at that point.
const QString kFeed = testsupport::pathOf(net::Tag::IndexFeed);
const QString kDetail = testsupport::pathOf(net::Tag::OrderDetail);
const QString kRead = testsupport::pathOf(net::Tag::IndexRead);
const QString kThread = testsupport::pathOf(net::Tag::ThreadPage);
const QString kNoticeDetail = testsupport::pathOf(net::Tag::NoticeDetail);
const QString kNoticeRead = testsupport::pathOf(net::Tag::NoticeRead);

// Encodes a one-colour picture in memory. PNG is lossless, so a test can compare a pixel of the
// loaded picture with the exact colour given here.
QByteArray png(const QColor &colour)
{
    // A tenth of the 320 by 170 banner in each direction, so the picture has the banner's
    // proportions.
    QImage image(32, 17, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An entry of type 1. Id 12 gives messageId "201412", the repair form id the detail must be opened
// with. indexMessageId goes out as a JSON number here and as a string in textEntry, so the feed is
// tested with both forms.
QJsonObject order(int id, const QString &status, const QString &title = QStringLiteral("维修中"))
{
    return {{"type", "1"},
            {"indexMessageId", id},
            {"messageId", QStringLiteral("2014%1").arg(id)},
            {"repairStatus", status},
            {"formType", "2"},
            {"iconName", "index_repair"},
            {"title", title},
            {"content", "李师傅已受理：窗户把手"}};
}
// An entry without status, form type or icon name. The message id is ten times the entry id (13
// gives "130"), so a check can tell which of the two ids a screen was handed.
QJsonObject textEntry(const QString &type, int id, const QString &title)
{
    return {{"type", type},
            {"indexMessageId", QString::number(id)},
            {"messageId", QString::number(id * 10)},
            {"title", title},
            {"content", "内容"}};
}

// Wraps both lists in the reply's data object. Passing {} still writes the key with an empty
// array; a reply that lacks a key or the data altogether has to be written out by hand, as
// laterReplies_data does.
QByteArray feed(const QJsonArray &images, const QJsonArray &entries)
{
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"imageList", images}, {"messageList", entries}}}})
        .toJson(QJsonDocument::Compact);
}

// The detail reply for one order. Id and status come from the caller, so that the detail can agree
// with the feed row it was opened from.
QByteArray detailOf(const QString &id, const QString &status)
{
    return QJsonDocument(QJsonObject{{"data",
                                      QJsonObject{{"repairFormId", id},
                                                  {"formType", "2"},
                                                  {"status", status},
                                                  {"itemPname", "门窗"},
                                                  {"itemName", "窗户把手"},
                                                  {"pictureCount", "0"},
                                                  {"feedbackCount", "0"}}}})
        .toJson(QJsonDocument::Compact);
}

// A screen pushed over the feed, so that popping it shows the feed again.
class CoverScreen : public ViewController {};
} // namespace

// Each test scripts the server's replies, opens the feed, waits until rows and overlay have
// settled, and only then taps or checks. openFeed fills stack and feedScreen, which the other
// helpers use without a check, so it has to run before them. The server serves the whole class,
// while init and cleanup renew the session, logs and device around each test.
class IndexTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    // Not owned: it points into the running session's screens, so it is good only from openFeed
    // until cleanup stops the session.
    NavigationController *stack = nullptr;
    // Shares ownership of the screen, which is why cleanup drops it before the session is stopped.
    std::shared_ptr<IndexViewController> feedScreen;

    // The name ends up under /upload/, so a reply scripted for "/upload/a.png" answers
    // imageUrl("a.png").
    QString imageUrl(const QString &name) const { return server.baseUrl() + "/upload/" + name; }
    QJsonArray banners(const QStringList &names) const
    {
        QJsonArray list;
        for (const QString &n : names)
            list.append(QJsonObject{{"url", imageUrl(n)}});
        return list;
    }

    // A new device of this screen height; the server's replies are
    // scripted after this.
    void newDevice(const QString &device = QStringLiteral("4"))
    {
        // The kind is set before any screen is built, so the feed is laid out for it from the
        // start. init has already done this for "4"; a test that wants another height calls it
        // again before scripting its replies.
        session.begin();
        Device::current().setKind(device);
    }
    // Signs in with the feed as the first tab.
    void openFeed()
    {
        Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        session.launch();
        // The ids name the tabs in order. The feed comes first, and the first tab's navigation
        // stack is the one expected to be selected.
        auto main = session.openMain({"index_message", "applicant_repair_all", "notice"});
        stack = main->mainTabBarController->selectedViewController();
        feedScreen = std::dynamic_pointer_cast<IndexViewController>(stack->viewControllers().first());
        QVERIFY(feedScreen);
        // Returns when the request has reached the server, not when its reply is on screen. Tests
        // can therefore still look at the loading state, and must wait for rows or the overlay
        // themselves.
        QVERIFY(server.waitForRequest(kFeed));
    }

    QWidget *window() const { return session.app->window.get(); }
    // While this is true the first load is still running; tests wait for it to turn false before
    // they tap a row.
    bool overlayShown() const { return testsupport::shownOverlay(feedScreen->view()); }
    int feedPosts() const
    {
        // Counts the feed's own log lines rather than arrivals at the server, so the number can be
        // compared straight after a screen change, without waiting for the network. init clears
        // the log, so every test counts from zero.
        return logs.count(QRegularExpression(QStringLiteral("^requestIndexList \\d+ 请求首页列表$")));
    }
    // Shows another screen over the feed and comes back to it.
    void coverAndReturn(const std::function<void()> &whileCovered = {})
    {
        // Pushed and popped without animation, so the feed's visibility can be checked on the very
        // next line.
        stack->pushViewController(std::make_shared<CoverScreen>(), false);
        QVERIFY(!feedScreen->isVisible());
        // The default argument is an empty std::function, and calling one of those throws, so it
        // is tested first.
        if (whileCovered)
            whileCovered();
        stack->popViewControllerAnimated(false);
        QVERIFY(feedScreen->isVisible());
    }
    // Taps the row as a user would; it must be on screen.
    void tapRow(int row)
    {
        TableViewCell *cell = feedScreen->tableView->cellForRowAt(row);
        QVERIFY(cell);
        tap(cell);
    }
    // Gives null when the top screen is of another class, so callers verify the result before
    // using it. The stack must not be empty.
    template <class Screen>
    std::shared_ptr<Screen> topAs() const
    {
        return std::dynamic_pointer_cast<Screen>(stack->viewControllers().last());
    }
    // A feed of the one order entry, its detail opened by a tap; the
    // server answers the read mark with `readReply`.
    std::shared_ptr<RepairDetailViewController> openOrder(const QJsonObject &entry, const QByteArray &readReply)
    {
        // All three replies are in place before openFeed, because the detail and its read mark
        // follow from the tap with no further step by the test. The detail reply repeats the
        // entry's id and status; messageId has to be a JSON string, since toString() on a number
        // gives an empty string.
        server.setJson(kFeed, feed({}, {entry}));
        server.setJson(kDetail, detailOf(entry.value("messageId").toString(), entry.value("repairStatus").toString()));
        server.setJson(kRead, readReply);
        openFeed();
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so a feed that does not settle is reported as nullptr and the caller verifies that.
        if (!QTest::qWaitFor([this] { return feedScreen->tableView->numberOfRows() == 1 && !overlayShown(); }))
            return nullptr;
        tap(feedScreen->tableView->cellForRowAt(0));
        return topAs<RepairDetailViewController>();
    }
    // The labels a row shows (a reused row hides what an entry lacks).
    static QList<QLabel *> shownLabels(TableViewCell *cell)
    {
        // isVisibleTo(cell) asks whether the label would show if the cell did, so the answer does
        // not depend on whether the cell's own parents are visible at the moment.
        QList<QLabel *> shown;
        for (QLabel *l : cell->contentView()->findChildren<QLabel *>())
            if (l->isVisibleTo(cell))
                shown << l;
        return shown;
    }
    static QStringList labelTexts(TableViewCell *cell)
    {
        // Icons are QLabels too; those holding a pixmap are left out, so that only the written
        // texts remain, in child order.
        QStringList texts;
        for (QLabel *l : shownLabels(cell))
            if (l->pixmap().isNull())
                texts << l->text();
        return texts;
    }
    // Needs the exact text and returns the first match, or null. The label stays the cell's own.
    static QLabel *labelWithText(TableViewCell *cell, const QString &text)
    {
        for (QLabel *l : shownLabels(cell))
            if (l->text() == text)
                return l;
        return nullptr;
    }
    // Reads the names from a dynamic property on the icon labels; a label without it is skipped. A
    // row whose icon was left out therefore lists just its arrow, "new_icon_12".
    static QStringList imageNames(TableViewCell *cell)
    {
        QStringList names;
        for (QLabel *l : shownLabels(cell))
            if (l->property("imageName").isValid())
                names << l->property("imageName").toString();
        return names;
    }

private slots:
    // Runs once, before the first init, and ties the session to the server all tests share.
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init()
    {
        // The same picture address is used by more than one test. With the image cache emptied, a
        // banner has to be fetched again instead of coming from an earlier test.
        logs.clear();
        AsyncImageView::clearCache();
        newDevice();
    }
    void cleanup()
    {
        // Comes before the teardown, so what is printed ends with the test's own lines and not
        // with those of the session stopping.
        logs.printIfFailed();
        // Both references go before session.stop(), so that the test neither keeps the feed alive
        // beyond its session nor holds a stale pointer.
        feedScreen.reset();
        stack = nullptr;
        session.stop();
        Device::current().setKind(QStringLiteral("4"));
    }

    void showsBannerAndEntries()
    {
        // Two pictures of different colours, so that a red pixel proves the first one was taken.
        // The feed reply is held back by 100 ms so that the overlay is still up when it is checked
        // after openFeed.
        server.setReply("/upload/a.png", ScriptedReply::text(200, "image/png", png(Qt::red)));
        server.setReply("/upload/b.png", ScriptedReply::text(200, "image/png", png(Qt::blue)));
        server.setReply(kFeed,
                        ScriptedReply::json(feed(banners({"a.png", "b.png"}),
                                                 {order(12, "2"), textEntry("2", 13, "留言有了新回复"),
                                                  textEntry("3", 14, "停水通知"), QJsonObject{{"type", "4"}}}))
                            .withDelay(100));
        openFeed();
        QVERIFY(overlayShown());
        // The list comparison fixes the order of the fields as well as their values, and fails on
        // an extra field.
        QCOMPARE(server.lastRequest(kFeed).formFields(),
                 (QList<QPair<QString, QString>>{{"userId", "1001"}, {"start", "0"}, {"limit", "5"}}));
        QCOMPARE(stack->navigationBar()->titleText(), QStringLiteral("Tarvex"));

        TableView *table = feedScreen->tableView;
        QTRY_COMPARE(table->numberOfRows(), 4);
        QTRY_VERIFY(!overlayShown());
        // Only the first banner picture is shown.
        QTRY_VERIFY(!feedScreen->imageView->image().isNull());
        QCOMPARE(feedScreen->imageView->imageURL(), QUrl(imageUrl("a.png")));
        QCOMPARE(feedScreen->imageView->image().toImage().pixelColor(0, 0), QColor(Qt::red));
        // Checked after the first picture has loaded, when a request for the second would have had
        // its chance to go out.
        QCOMPARE(server.requestCount("/upload/b.png"), 0);

        QCOMPARE(frameIn(feedScreen->imageView, feedScreen->view()), QRect(0, 0, 320, 170));
        // Placed from the bottom of the 568 point screen: 568 - 184 puts the button's top at 384.
        QCOMPARE(frameIn(feedScreen->repairButton, feedScreen->view()), QRect(11, 568 - 184, 47, 47));
        // Heights by entry type: 53 for the order, 62 for the thread and the notice, 100 for the
        // unknown type.
        const QList<int> heights{53, 62, 62, 100};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(table->rectForRow(row).height(), heights[row]);

        // Order row: icon, orange title as wide as its text, content to the arrow.
        TableViewCell *orderRow = table->cellForRowAt(0);
        QVERIFY(orderRow);
        QCOMPARE(imageNames(orderRow), (QStringList{"index_repair", "new_icon_12"}));
        QLabel *title = labelWithText(orderRow, QStringLiteral("维修中"));
        QVERIFY(title);
        // The expected width is measured with the label's own font, so the check holds whatever
        // font the machine has installed.
        QCOMPARE(title->geometry(), QRect(37, 19, title->fontMetrics().horizontalAdvance(title->text()), 14));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(227, 92, 49));
        QLabel *content = labelWithText(orderRow, QStringLiteral("李师傅已受理：窗户把手"));
        QVERIFY(content);
        // QRect::right() is the last column inside the rectangle, so + 1 gives the edge, and 5
        // more the gap to the content.
        QCOMPARE(content->geometry().left(), title->geometry().right() + 1 + 5);
        // The same right edge as the text rows below: their title starts at 37 and is 246 wide,
        // which also ends at 283.
        QCOMPARE(content->geometry().right() + 1, 283);
        // Server text is to be shown literally, with no markup interpreted.
        QCOMPARE(content->textFormat(), Qt::PlainText);

        TableViewCell *threadRow = table->cellForRowAt(1);
        QCOMPARE(labelTexts(threadRow), (QStringList{"留言有了新回复", "内容"}));
        QCOMPARE(labelWithText(threadRow, QStringLiteral("留言有了新回复"))->geometry(), QRect(37, 10, 246, 14));
        // These entries carry no iconName, so the arrow is the only picture in the row.
        QCOMPARE(imageNames(threadRow), QStringList{"new_icon_12"});
        QCOMPARE(labelTexts(table->cellForRowAt(2)).first(), QStringLiteral("停水通知"));
        // Any other type: an empty row.
        QVERIFY(table->cellForRowAt(3)->contentView()->findChildren<QWidget *>().isEmpty());
    }

    // Names in the reply choose pictures, but only within limits: an icon name that climbs out
    // with "../" gives no icon, and a file: address leaves the banner without a URL. The row
    // itself still appears.
    void serverNamedNamesStayInside()
    {
        QJsonObject bad = order(1, "1");
        bad["iconName"] = "../edition";
        server.setJson(kFeed, feed(QJsonArray{QJsonObject{{"url", "file:///etc/hostname"}}}, {bad}));
        openFeed();
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), 1);
        QCOMPARE(imageNames(feedScreen->tableView->cellForRowAt(0)), QStringList{"new_icon_12"});
        QVERIFY(feedScreen->imageView->imageURL().isEmpty());
    }

    // A later reply with data replaces what the feed shows, a reply without
    // data changes nothing but a toast.
    void laterReplies_data()
    {
        // Two outcomes are told apart. A reply without usable data keeps the two rows and shows
        // the toast. One with a data object empties the list, whether messageList is missing or
        // empty. The banner stays a.png in every case, even when imageList arrives empty.
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no data") << QByteArray(R"({"success":false})") << 2 << "a.png"
                                 << "获取数据失败";
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << 2 << "a.png"
                                   << "获取数据失败";
        QTest::newRow("not JSON") << QByteArray("<html>") << 2 << "a.png"
                                  << "获取数据失败";
        QTest::newRow("no entry list") << QByteArray(R"({"data":{"imageList":[]}})") << 0 << "a.png"
                                       << "";
        QTest::newRow("empty entry list") << QByteArray(R"({"data":{"messageList":[]}})") << 0 << "a.png"
                                          << "";
    }
    void laterReplies()
    {
        QFETCH(QByteArray, later);
        QFETCH(int, rows);
        QFETCH(QString, banner);
        QFETCH(QString, toast);
        server.setReply("/upload/a.png", ScriptedReply::text(200, "image/png", png(Qt::red)));
        // Queued replies are used up in order: the first answers the opening of the feed, the
        // second the reload.
        server.queueReply(kFeed, ScriptedReply::json(feed(banners({"a.png"}), {order(1, "1"), order(2, "3")})));
        server.queueReply(kFeed, ScriptedReply::text(200, "application/json", later));
        openFeed();
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), 2);
        QTRY_VERIFY(!feedScreen->imageView->image().isNull());

        // Raising the flag on a visible feed is not what loads it; the reload comes when the feed
        // is shown again, hence the cover and return.
        feedScreen->setRefresh(true);
        coverAndReturn();
        QVERIFY(server.waitForRequests(kFeed, 2));
        // Waiting for the toast matters where the row count stays 2: the comparison below would
        // pass at once, before the second reply had been handled. An empty toast column skips this
        // wait.
        if (!toast.isEmpty())
            QTRY_VERIFY(testsupport::toastTexts().contains(toast));
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), rows);
        // The visible cells are counted too, so cells of the replaced entries cannot linger after
        // the list shrinks to 0.
        QCOMPARE(feedScreen->tableView->visibleCells().size(), rows);
        QCOMPARE(feedScreen->imageView->imageURL(), QUrl(imageUrl(banner)));
        QVERIFY(!feedScreen->imageView->image().isNull());
    }

    // Repeats openFeed's steps instead of calling it, because openFeed waits for a request at the
    // test server, which gets none here.
    void connectionFailure()
    {
        {
            // Kept in its own block so that it lasts until the alert is up and is gone before the
            // checks that follow.
            testsupport::DeadServer dead;
            Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
            session.launch();
            auto main = session.openMain({"index_message"});
            stack = main->mainTabBarController->selectedViewController();
            feedScreen = std::dynamic_pointer_cast<IndexViewController>(stack->viewControllers().first());
            QTRY_VERIFY(currentAlert());
        }
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        QCOMPARE(currentAlert()->message(), QStringLiteral("您所在地的网络信号微弱，Tavi无法连接到服务（＋﹏＋）"));
        QTRY_VERIFY(!overlayShown());
        QCOMPARE(feedScreen->tableView->numberOfRows(), 0);
        // contains() compares whole entries, so this log line has to match exactly.
        QVERIFY(logs.lines.contains(QStringLiteral("errorPost Error:连接数据服务器超时")));
    }

    // Raised twice while hidden, the flag still gives one reload, without
    // the overlay; shown again without it, the feed asks nothing.
    void reloadsOnceWhenShownAgain()
    {
        server.setJson(kFeed, feed({}, {order(1, "1")}));
        openFeed();
        QTRY_VERIFY(!overlayShown());
        QCOMPARE(feedPosts(), 1);

        // The flag is a state and not a counter: raising it twice while the feed is covered must
        // take the count from 1 to 2, not to 3.
        coverAndReturn([this] {
            feedScreen->setRefresh(true);
            feedScreen->setRefresh(true);
        });
        QCOMPARE(feedPosts(), 2);
        QVERIFY(!overlayShown());
        // The reload lowers the flag as it starts, which is what keeps the next return from
        // loading again.
        QVERIFY(!feedScreen->refresh());
        QVERIFY(server.waitForRequests(kFeed, 2));

        // This time nothing raised the flag, so the count has to stay at 2.
        coverAndReturn();
        QCOMPARE(feedPosts(), 2);
    }

    // What an order entry opens, by the order's status.
    void orderEntryOpensDetail_data()
    {
        // Only statuses 2, 3 and 6 give the detail a group. Status 6 is treated as 3: group "3",
        // the action shown and repair type "2". All others, a missing status included, open the
        // detail with group and type empty and no action.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("actionShow");
        QTest::addColumn<QString>("repairType");
        QTest::newRow("1 not accepted") << "1"
                                        << "" << false << "";
        QTest::newRow("2 in progress") << "2"
                                       << "2" << false << "";
        QTest::newRow("3 finished") << "3"
                                    << "3" << true << "2";
        QTest::newRow("6 as 3") << "6"
                                << "3" << true << "2";
        QTest::newRow("8 void") << "8"
                                << "" << false << "";
        QTest::newRow("-1 re-fix") << "-1"
                                   << "" << false << "";
        QTest::newRow("no status") << ""
                                   << "" << false << "";
    }
    void orderEntryOpensDetail()
    {
        QFETCH(QString, status);
        QFETCH(QString, group);
        QFETCH(bool, actionShow);
        QFETCH(QString, repairType);
        // The detail's reply would choose its group anew: keep it away.
        server.setReply(kDetail, ScriptedReply::silence());
        // The unknown type comes first, so the order sits in row 1 and a tap has to be matched to
        // its own entry.
        server.setJson(kFeed, feed({}, {QJsonObject{{"type", "4"}}, order(12, status)}));
        openFeed();
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), 2);
        QTRY_VERIFY(!overlayShown());

        // The row of an unknown type does nothing; the order row opens its detail.
        tapRow(0);
        QCOMPARE(stack->viewControllers().size(), 1);
        tapRow(1);
        QCOMPARE(stack->viewControllers().size(), 2);
        auto detail = topAs<RepairDetailViewController>();
        QVERIFY(detail);
        QVERIFY(detail->hidesBottomBarWhenPushed());
        QVERIFY(stack->tabBarController()->isTabBarHidden());
        QCOMPARE(detail->opening().repairFormId, QStringLiteral("201412"));
        QCOMPARE(detail->opening().fromView, QStringLiteral("index"));
        QCOMPARE(detail->opening().indexMessageId, QStringLiteral("12"));
        QCOMPARE(detail->opening().imageIndex, QStringLiteral("1"));
        // Both weak references lead back to this same feed. The cast to the base class is needed
        // for a like-for-like comparison, as the address of a base part may differ from that of
        // the whole object.
        QCOMPARE(detail->opening().indexViewController.lock().get(), static_cast<ui::Refreshable *>(feedScreen.get()));
        QCOMPARE(detail->opening().studentRepairViewController.lock().get(),
                 static_cast<ui::Refreshable *>(feedScreen.get()));
        QCOMPARE(detail->opening().repairGroup, group);
        QCOMPARE(detail->opening().actionShow, actionShow);
        QCOMPARE(detail->opening().repairType, repairType);
        // The request goes out even though the server stays silent, and it carries the form id
        // from the entry's messageId.
        QVERIFY(server.waitForRequest(kDetail));
        QCOMPARE(server.lastRequest(kDetail).field("repairFormId"), QStringLiteral("201412"));
    }

    // The detail marks its entry read after each detail reply; however many
    // marks succeed while it is on top, the feed reloads once on return.
    void readMarkReloadsFeedOnce()
    {
        // Sent as a string here, while order() sends a number.
        QJsonObject entry = order(12, "2");
        entry["indexMessageId"] = "12";
        auto detail = openOrder(entry, R"({"success":true})");
        QVERIFY(detail);
        QVERIFY(server.waitForRequest(kRead));
        QCOMPARE(server.lastRequest(kRead).formFields(), (QList<QPair<QString, QString>>{{"indexMessageId", "12"}}));
        // The flag goes up when the successful mark has been answered, so it has to be awaited,
        // not read straight after the request.
        QTRY_VERIFY(feedScreen->refresh());

        // A second detail reply while the feed stays hidden: a second mark.
        detail->setBackUp(true);
        // Covering and uncovering the detail makes it appear again, and with the back-up flag set
        // it asks for its data anew. The feed lies under both screens and stays hidden throughout.
        stack->pushViewController(std::make_shared<CoverScreen>(), false);
        stack->popViewControllerAnimated(false);
        QVERIFY(server.waitForRequests(kRead, 2));
        // Waits until both marks are known to have succeeded; the count below then shows that
        // neither made the hidden feed load.
        QTRY_COMPARE(logs.count(QStringLiteral("处理已读成功")), 2);
        QCOMPARE(feedPosts(), 1);

        // The left navigation item is the way back. Two marks have raised the flag by now, yet the
        // return adds one request, from 1 to 2.
        tap(detail->navigationItem().leftItems.first().widget);
        QTRY_COMPARE(stack->topViewController(), feedScreen.get());
        QCOMPARE(feedPosts(), 2);
        QVERIFY(!overlayShown());
        QVERIFY(!feedScreen->refresh());
        QVERIFY(server.waitForRequests(kFeed, 2));
    }

    // A mark the server refuses leaves the flag down: no reload on return.
    void refusedReadMarkLeavesFeed()
    {
        auto detail = openOrder(order(12, "1"), R"({"success":false})");
        QVERIFY(detail);
        // The first mark and its resends, all refused.
        const int marks = 1 + IndexReadMark::kMaxResends;
        QVERIFY(server.waitForRequests(kRead, marks));
        // Arrival at the server is not enough: the log shows that every reply was received. Only
        // after the last refusal does a lowered flag mean anything.
        QTRY_COMPARE(logs.count(QRegularExpression(QStringLiteral("^requestUpdateRead \\d+ 收到数据:"))), marks);
        tap(detail->navigationItem().leftItems.first().widget);
        QTRY_COMPARE(stack->topViewController(), feedScreen.get());
        QVERIFY(!feedScreen->refresh());
        QCOMPARE(feedPosts(), 1);
    }

    // A thread marks its feed entry read after its first page, as the
    // order detail does after its reply.
    void threadEntryOpensThread()
    {
        server.setJson(kFeed, feed({}, {textEntry("2", 13, "留言有了新回复")}));
        // The thread's message id is a number here, while the entry names it as the string "130",
        // ten times its id 13.
        server.setJson(kThread, R"({"data":[{"messageId":130,"title":"空调","content":"什么时候修好？"}]})");
        server.setJson(kRead, R"({"success":true})");
        openFeed();
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), 1);
        QTRY_VERIFY(!overlayShown());
        tapRow(0);
        auto thread = topAs<MessageBoardSonViewController>();
        QVERIFY(thread);
        QVERIFY(thread->hidesBottomBarWhenPushed());
        // The thread is opened by the entry's messageId, "130", while the read mark further down
        // uses the entry's own id, "13".
        QCOMPARE(thread->pid, QStringLiteral("130"));
        QCOMPARE(thread->fromView, QStringLiteral("index"));
        QCOMPARE(thread->indexMessageId, QStringLiteral("13"));
        QCOMPARE(thread->indexViewController.lock().get(), static_cast<ui::Refreshable *>(feedScreen.get()));
        QVERIFY(server.waitForRequest(kThread));
        QCOMPARE(server.lastRequest(kThread).field("pid"), QStringLiteral("130"));
        QVERIFY(server.waitForRequest(kRead));
        QCOMPARE(server.lastRequest(kRead).field("indexMessageId"), QStringLiteral("13"));
        // Going back before the flag is up would show the feed without a reload, so the test waits
        // for it first.
        QTRY_VERIFY(feedScreen->refresh());

        tap(thread->navigationItem().leftItems.first().widget);
        QTRY_COMPARE(stack->topViewController(), feedScreen.get());
        QCOMPARE(feedPosts(), 2);
    }

    // A notice entry marks the notice read, not the feed entry: the feed
    // stays as it is when shown again.
    void noticeEntryOpensNotice()
    {
        server.setJson(kFeed, feed({}, {textEntry("3", 14, "停水通知")}));
        server.setJson(kNoticeDetail,
                       R"({"data":{"noticeId":140,"noticeTitle":"停水通知","noticeContent":"明天停水"}})");
        server.setJson(kNoticeRead, R"({"success":true})");
        openFeed();
        QTRY_COMPARE(feedScreen->tableView->numberOfRows(), 1);
        QTRY_VERIFY(!overlayShown());
        tapRow(0);
        auto notice = topAs<NoticeDetailViewController>();
        QVERIFY(notice);
        QVERIFY(notice->hidesBottomBarWhenPushed());
        QCOMPARE(notice->noticeId, QStringLiteral("140"));
        QVERIFY(!notice->isRead);
        QVERIFY(server.waitForRequest(kNoticeRead));
        QCOMPARE(server.lastRequest(kNoticeRead).field("noticeId"), QStringLiteral("140"));
        // Waits for the notice's own mark to be accepted, so that the checks below come after
        // everything that could have touched the feed.
        QTRY_VERIFY(notice->read());
        // The index mark would have been posted with the notice's, after the detail reply.
        QVERIFY(!logs.has(QStringLiteral("请求消息已读")));
        QVERIFY(!feedScreen->refresh());

        tap(notice->navigationItem().leftItems.first().widget);
        QTRY_COMPARE(stack->topViewController(), feedScreen.get());
        QCOMPARE(feedPosts(), 1);
    }

    void repairButtonOpensNewForm()
    {
        // An empty feed is enough, as the button does not belong to any entry.
        server.setJson(kFeed, feed({}, {}));
        openFeed();
        QTRY_VERIFY(!overlayShown());
        tap(feedScreen->repairButton);
        auto form = topAs<StudentRepairFormNewViewController>();
        QVERIFY(form);
        QCOMPARE(form->selectIndex, 1);
        // Nothing of the feed's for the form to refresh after a save.
        QVERIFY(form->studentRepertViewController.expired());
        QVERIFY(stack->tabBarController()->isTabBarHidden());
    }

    void lastEntryReachableOnSmallScreen()
    {
        // Five notices of 62 points need 310, while the table on this screen has 480 - 50 - 64 -
        // 170 = 196. The last one can only be reached by scrolling, by up to 114 points.
        newDevice(QStringLiteral("3.5"));
        QJsonArray entries;
        for (int i = 0; i < 5; ++i)
            entries.append(textEntry("3", 20 + i, QStringLiteral("通知%1").arg(i)));
        server.setJson(kFeed, feed({}, entries));
        openFeed();
        TableView *table = feedScreen->tableView;
        QTRY_COMPARE(table->numberOfRows(), 5);
        QTRY_VERIFY(!overlayShown());

        const int tabBarTop = 480 - 50;
        const QRect f = frameIn(table, window());
        QCOMPARE(f, QRect(0, 64 + 170, 320, tabBarTop - 64 - 170));
        // Each drag moves up almost the full height of the table, staying 10 points inside its
        // edges so that it begins and ends on it. The limit of ten drags ends the loop if the
        // table does not scroll.
        for (int i = 0; i < 10 && table->contentOffset().y() < table->maximumOffset().y(); ++i)
            testsupport::drag(window(), QPoint(160, f.bottom() - 10), QPoint(160, f.top() + 10));
        QTRY_VERIFY(table->cellForRowAt(4));
        const QRect last = frameIn(table->cellForRowAt(4), window());
        // The whole row has to lie between the banner and the tab bar. Scrolled fully, it starts
        // at 234 + 4 * 62 - 114 = 368 and its last line is 429, just above the tab bar at 430.
        QVERIFY2(last.top() >= f.top() && last.bottom() < tabBarTop,
                 qPrintable(QStringLiteral("%1..%2").arg(last.top()).arg(last.bottom())));
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included after the class.
QTEST_MAIN(IndexTest)
#include "tst_index.moc"
