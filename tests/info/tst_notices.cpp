// The notice list and the notice detail, driven as a user would against the
// loopback server.

#include "account/MoreApplicationViewController.h"
#include "info/NoticeDetailViewController.h"
#include "info/NoticeViewController.h"
#include "net/NetworkModule.h"
#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/TextView.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/ListGestures.h"
#include "support/ReplyScript.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <cmath>

using namespace platform;
using testsupport::currentAlert;
using testsupport::dataPage;
using testsupport::labelText;
using testsupport::lastRow;
using testsupport::loading;
using testsupport::pull;
using testsupport::ScriptedReply;
using testsupport::scrollToEnd;
using testsupport::tap;
using testsupport::tapRow;
using testsupport::toastTexts;

namespace {
// Looked up by tag, so that the replies scripted below and the requests counted later refer to one
// and the same path.
const QString kList = testsupport::pathOf(net::Tag::NoticePage);
const QString kDetail = testsupport::pathOf(net::Tag::NoticeDetail);
const QString kRead = testsupport::pathOf(net::Tag::NoticeRead);

// An Undefined isRead builds a notice without that key, a different case from "0" or "1". By
// default the notice is unread.
QJsonObject notice(int id, const QJsonValue &isRead = QStringLiteral("0"))
{
    QJsonObject n{{"noticeId", id},
                  {"noticeTitle", QStringLiteral("通知%1").arg(id)},
                  {"date", "2014-03-20"},
                  {"noticeContent", QStringLiteral("内容%1").arg(id)}};
    if (!isRead.isUndefined())
        n.insert("isRead", isRead);
    return n;
}

// n notices with consecutive ids: notices(3, 10) holds 10, 11 and 12, so a second page never
// repeats the ids of the first. With n = 0 the reply still carries a data array, an empty one.
QByteArray notices(int n, int from = 0)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(notice(from + i));
    return dataPage(list);
}

// The given fields replace the defaults key by key, and the rest stay. noticeId is 1 whichever
// notice was asked for, so a test that expects another id shows that it came from the list.
QByteArray detail(const QJsonObject &fields = {})
{
    QJsonObject d{{"noticeId", 1},
                  {"noticeTitle", "停水通知"},
                  {"date", "2014-03-20"},
                  {"author", "后勤服务中心"},
                  {"noticeTypeName", "停水停电"},
                  {"noticeContent", "明天停水"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        d.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{"data", d}}).toJson(QJsonDocument::Compact);
}
} // namespace

// Each test scripts its replies, shows a screen alone in a navigation controller, then checks the
// requests the server got and the rows on screen. Replies come first, since showing a screen
// already sends its request. Helpers and tests share nav and list, which cleanup() drops again
// after each test and data row. The QTRY_ macros keep the event loop running while they wait; a
// plain QCOMPARE judges the state at once, so it follows a wait that settles what it reads.
class NoticesTest : public QObject {
    Q_OBJECT

private:
    // Declared before script, which is built from it: members are constructed in the order they
    // are declared.
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::ReplyScript script{server};
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<NoticeViewController> list;

    // For tests that start at the list. The reply to the first page, and any change of device or
    // system, must be set before this call.
    void open()
    {
        list = std::make_shared<NoticeViewController>();
        nav = session.showAlone(list);
    }

    // Needs list to be set. placement() first waits for a non-null table before it reads its
    // geometry.
    TableView *table() const { return list->tableView(); }

    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static double luminance(QRgb rgb)
    {
        // Undoes the sRGB curve for one 0 to 255 channel. Up to 10 (10 / 255 = 0.0392) the
        // straight part applies, from 11 on the power curve; 255 gives 1.
        auto channel = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white comes out as 1 and black as 0. Alpha plays no part.
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
    }

    // Null when the table has no cell at the row or the cell has no label named "title", as on the
    // end row.
    QLabel *titleOf(int row) const
    {
        TableViewCell *cell = table()->cellForRowAt(row);
        return cell ? cell->findChild<QLabel *>(QStringLiteral("title")) : nullptr;
    }

    // Taps the row once the list has loaded.
    void openDetail(int row)
    {
        // A failed wait returns from this helper alone and the calling test runs on, so callers
        // that use the detail screen check shownDetail() first.
        QTRY_VERIFY(!loading(table()));
        tapRow(table(), row);
    }
    // The list is at index 0 of the stack and the detail at 1. value(1) yields a null pointer when
    // nothing was pushed, where at(1) would be out of range; the cast also gives null for a screen
    // of another type.
    std::shared_ptr<NoticeDetailViewController> shownDetail() const
    {
        return std::dynamic_pointer_cast<NoticeDetailViewController>(nav->viewControllers().value(1));
    }

    // Leaves by the visible back button, as a user does, and returns once the list is the one
    // screen on the stack. What a test reads next is the list after the return.
    void back()
    {
        auto *button = nav->view()->findChild<ImageBarButton *>(QStringLiteral("backButton"));
        QVERIFY(button && button->isVisible());
        tap(button);
        QTRY_COMPARE(nav->viewControllers().size(), 1);
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }

    // Runs after each test and each data row, failed ones too. A failed check returns early from
    // its test, so whatever a test changes for itself has to be put back here.
    void cleanup()
    {
        // The test's own references to the screens go before the session that showed them is
        // stopped.
        list.reset();
        nav.reset();
        session.stop();
        script.clear();
        // loadMoreTapAfterAFailedPage() lowers this to 300; left so, later tests would time out on
        // replies that are merely delayed.
        net::NetworkModule::timeoutMs = 5000;
    }

    // The first page's request and overlay, then paging to the end row.
    void paging_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second"); // -1: no second page is asked for
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("9") << 9 << -1;
        // The page limit is 10, so a full first page is what leads to a second request. "10 then
        // 0" is the list whose length is an exact multiple of the limit: its end shows only
        // through an empty page.
        QTest::newRow("10 then 3") << 10 << 3;
        QTest::newRow("10 then 0") << 10 << 0;
    }
    void paging()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        // The delay leaves time to see the overlay and the first end row before the notices
        // replace them.
        script.queue(kList, ScriptedReply::json(notices(first)).withDelay(200));
        // For second = -1 this becomes an empty page, and the pull at the end of the test takes
        // it. Ids go on from 10.
        script.queue(kList, ScriptedReply::json(notices(qMax(second, 0), 10)));
        open();
        QVERIFY(server.waitForRequest(kList));
        QCOMPARE(server.requests(kList).first().formFields(),
                 (QList<QPair<QString, QString>>{{"userId", "1001"}, {"start", "0"}, {"limit", "10"}}));
        QVERIFY(loading(table()));
        // Under the overlay the end row already stands, with the empty-list text.
        QCOMPARE(table()->numberOfRows(), 1);
        QCOMPARE(labelText(lastRow(table()), "endText"), QString("暂时还没有公告哦刷新试试？"));

        // One row more than there are notices, for the end row. With 0 notices the count is 1
        // before and after the reply, so there the wait for the overlay to go is the one that
        // shows the reply was taken.
        QTRY_COMPARE(table()->numberOfRows(), first + 1);
        QTRY_VERIFY(!loading(table()));
        QVERIFY(scrollToEnd(table()));
        if (second >= 0) {
            QVERIFY(server.waitForRequests(kList, 2));
            // The second page starts after the ten notices already held.
            QCOMPARE(server.requests(kList).at(1).field("start"), QString("10"));
            // 10 then 3 gives 14 rows. 10 then 0 gives 11, the same as before the second reply,
            // which is why the end image is waited for as well.
            QTRY_COMPARE(table()->numberOfRows(), first + second + 1);
            QVERIFY(scrollToEnd(table()));
            // The second page's reply has been taken once the end row stands.
            QTRY_VERIFY(lastRow(table()) && lastRow(table())->findChild<QLabel *>("endImage"));
        }
        TableViewCell *end = lastRow(table());
        QVERIFY(end);
        QCOMPARE(table()->rectForRow(table()->numberOfRows() - 1).height(), 95);
        QCOMPARE(labelText(end, "moreLabel"), QString("<none>"));
        QCOMPARE(end->findChild<QLabel *>("endImage")->property("imageName").toString(), QString("new_icon_tz"));
        // The text is expected in the "empty" case alone, where the sum is 0 + -1. For 10 then 0
        // the sum is 10: an empty second page does not make the list an empty one.
        QCOMPARE(labelText(end, "endText"),
                 first + second <= 0 && first == 0 ? QString("暂时还没有公告哦刷新试试？") : QString("<none>"));
        // The end row asked for nothing: the next request is the pull's.
        pull(table());
        // The number of requests so far is also the index of the next one. After 10 then 3,
        // requests 0 and 1 are the pages and the pull's is at 2; an extra request from the end row
        // would have taken that place.
        const int before = second >= 0 ? 2 : 1;
        QVERIFY(server.waitForRequests(kList, before + 1));
        QCOMPARE(server.requests(kList).at(before).field("start"), QString("0"));
    }

    // What "isRead" shows and whether opening the notice marks it.
    void readMarks_data()
    {
        QTest::addColumn<QJsonValue>("isRead");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("marks");
        // The two columns follow different rules: "0" alone is shown bold, while anything but "1"
        // is marked on opening. A missing or unknown value is therefore shown plain and marked all
        // the same.
        QTest::newRow("unread") << QJsonValue("0") << true << true;
        QTest::newRow("read") << QJsonValue("1") << false << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << true;
        QTest::newRow("2") << QJsonValue("2") << false << true;
    }
    void readMarks()
    {
        QFETCH(QJsonValue, isRead);
        QFETCH(bool, bold);
        QFETCH(bool, marks);
        // The second notice stays unread throughout, to show that a mark touches no neighbour. Ids
        // 7 and 8 differ from the rows 0 and 1, so a row number sent in place of an id would be
        // noticed.
        script.set(kList, dataPage({notice(7, isRead), notice(8, "0")}));
        script.set(kDetail, detail());
        // Any reply counts, a failed one too.
        script.set(kRead, R"({"success":false})");
        open();
        QTRY_COMPARE(table()->numberOfRows(), 3);
        QVERIFY(titleOf(0));
        QCOMPARE(titleOf(0)->font().bold(), bold);
        QVERIFY(titleOf(1)->font().bold());

        openDetail(0);
        auto detailScreen = shownDetail();
        QVERIFY(detailScreen);
        QVERIFY(server.waitForRequest(kDetail));
        QCOMPARE(server.requests(kDetail).first().formFields(), (QList<QPair<QString, QString>>{{"noticeId", "7"}}));
        if (marks) {
            QVERIFY(server.waitForRequest(kRead));
            // The id is the tapped notice's 7, not the 1 in the detail's reply.
            QCOMPARE(server.requests(kRead).first().formFields(),
                     (QList<QPair<QString, QString>>{{"userId", "1001"}, {"noticeId", "7"}}));
            // Waits for the mark's reply before going back: a notice left earlier stays bold, as
            // leavingBeforeTheMarksReply() checks.
            QTRY_VERIFY(detailScreen->read());
        } else {
            // Shown, so a read mark would have gone before the back tap.
            QTRY_COMPARE(labelText(detailScreen->tableView()->cellForRowAt(1), "author"), QString("后勤服务中心"));
        }
        back();
        QVERIFY(titleOf(0));
        // Holds for all four values: the title was plain from the start or has lost its bold
        // through the mark.
        QCOMPARE(titleOf(0)->font().bold(), false);
        QVERIFY(titleOf(1)->font().bold()); // only that notice
        QCOMPARE(server.requestCount(kRead), marks ? 1 : 0);
        QCOMPARE(server.requestCount(kList), 1); // nothing asked on return
    }

    // Leaving before the read mark's reply keeps the notice bold.
    void leavingBeforeTheMarksReply()
    {
        script.set(kList, dataPage({notice(7)}));
        script.set(kDetail, detail());
        // The request arrives and is never answered, so the back tap surely comes before any reply
        // to the mark.
        script.set(kRead, ScriptedReply::silence());
        open();
        QTRY_COMPARE(table()->numberOfRows(), 2);
        openDetail(0);
        QVERIFY(server.waitForRequest(kRead));
        back();
        QVERIFY(titleOf(0)->font().bold());
    }

    // A refresh while the detail was open moved the notice: the mark lands
    // on no other notice and never past the end.
    void refreshWhileTheDetailIsOpen_data()
    {
        QTest::addColumn<QByteArray>("refreshed");
        // Row 1 is tapped while it holds notice 8. After the refresh that row holds 21, or there
        // is no row 1 at all, so a mark applied by row number would hit the wrong notice or run
        // past the end.
        QTest::newRow("another notice at the row") << dataPage({notice(20), notice(21)});
        QTest::newRow("the row is gone") << dataPage({});
    }
    void refreshWhileTheDetailIsOpen()
    {
        QFETCH(QByteArray, refreshed);
        script.set(kList, dataPage({notice(7), notice(8)}));
        script.set(kDetail, detail());
        script.set(kRead, R"({"success":true})");
        open();
        QTRY_COMPARE(table()->numberOfRows(), 3);
        // Pulled, and the notice opened before the refresh's reply is back.
        script.set(kList, ScriptedReply::json(refreshed).withDelay(400));
        pull(table());
        QVERIFY(server.waitForRequests(kList, 2));
        openDetail(1);
        auto detailScreen = shownDetail();
        QVERIFY(detailScreen);
        QTRY_VERIFY(detailScreen->read());
        // The expected list is read back from the scripted bytes. The row count adds the end row:
        // 3 for the two notices, 1 for the empty list.
        const QJsonArray now = QJsonDocument::fromJson(refreshed).object().value("data").toArray();
        const int rows = now.size() + 1;
        // Compares whole notices, isRead included, so a mark written into the wrong one would show
        // here too.
        QTRY_COMPARE(list->noticeList(), now);
        back();
        // Stops before the end row, which has no notice title. For the empty list the loop does
        // not run, and the size check below is what remains.
        for (int r = 0; r + 1 < rows; ++r)
            QVERIFY(titleOf(r)->font().bold());
        QCOMPARE(list->noticeList().size(), rows - 1);
    }

    // A tap on the load-more row while its page is on the way sends nothing;
    // after a failed page, a tap asks again.
    void loadMoreTap()
    {
        // The queue is used up in order: the first page, the slow second page, then the answer to
        // the pull. The 400 ms give the tap on the load-more row time to fall while its page is
        // still on the way.
        script.queue(kList, ScriptedReply::json(notices(10)));
        script.queue(kList, ScriptedReply::json(notices(10, 10)).withDelay(400));
        script.queue(kList, ScriptedReply::json(dataPage({})));
        open();
        QTRY_COMPARE(table()->numberOfRows(), 11);
        QTRY_VERIFY(!loading(table()));
        QVERIFY(scrollToEnd(table()));
        QVERIFY(server.waitForRequests(kList, 2));
        QCOMPARE(labelText(lastRow(table()), "moreLabel"), QString("正在加载中..."));
        // Rows 0 to 9 are notices, so row 10 is the load-more row.
        tapRow(table(), 10);
        QTRY_COMPARE(table()->numberOfRows(), 21);
        // The next request after the page is the pull's, not a second page.
        pull(table());
        QVERIFY(server.waitForRequests(kList, 3));
        // A second page request caused by the tap would stand at index 2 in the pull's place.
        QCOMPARE(server.requests(kList).at(2).field("start"), QString("0"));
    }

    void loadMoreTapAfterAFailedPage()
    {
        // Set before the list opens and makes the unanswered second page fail quickly. The first
        // page has to arrive within the same 300 ms.
        net::NetworkModule::timeoutMs = 300;
        script.queue(kList, ScriptedReply::json(notices(10)));
        script.queue(kList, ScriptedReply::silence());
        script.queue(kList, ScriptedReply::json(notices(2, 10)));
        open();
        QTRY_COMPARE(table()->numberOfRows(), 11);
        QTRY_VERIFY(!loading(table()));
        QVERIFY(scrollToEnd(table()));
        QTRY_VERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QString("无法连接"));
        currentAlert()->close();
        // The row reads the same after the failure as during loading, so its text cannot tell the
        // two apart; the request that follows the tap does.
        QCOMPARE(labelText(lastRow(table()), "moreLabel"), QString("正在加载中..."));
        tapRow(table(), 10);
        QVERIFY(server.waitForRequests(kList, 3));
        // Still 10, since the failed page moved nothing forward. The two notices that now arrive
        // make 10 + 2 + 1 = 13 rows.
        QCOMPARE(server.requests(kList).at(2).field("start"), QString("10"));
        QTRY_COMPARE(table()->numberOfRows(), 13);
    }

    // The second page is answered, but without data. That counts as a failed fetch with a toast,
    // and the ten notices already held stay.
    void replyWithoutData()
    {
        script.queue(kList, ScriptedReply::json(notices(10)));
        script.queue(kList, ScriptedReply::json(R"({"success":false})"));
        open();
        QTRY_COMPARE(table()->numberOfRows(), 11);
        QTRY_VERIFY(!loading(table()));
        QVERIFY(scrollToEnd(table()));
        QVERIFY(server.waitForRequests(kList, 2));
        QTRY_COMPARE(toastTexts(), QStringList{"获取通知失败"});
        QCOMPARE(list->noticeList().size(), 10);
    }

    // Pushed by the more menu: back button, full height, the list background.
    void placement_data()
    {
        QTest::addColumn<bool>("fromMoreMenu");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("height");
        // The screen's height less 64 points at the top and, for a tab root, 50 for the tab bar:
        // 568 - 64 - 50 = 454, 480 - 64 - 50 = 366, and 568 - 64 = 504 under the more menu.
        QTest::newRow("tab root, 4-inch") << false << "4" << 454;
        QTest::newRow("tab root, 3.5-inch") << false << "3.5" << 366;
        QTest::newRow("more menu, 4-inch") << true << "4" << 504;
    }
    void placement()
    {
        QFETCH(bool, fromMoreMenu);
        QFETCH(QString, kind);
        QFETCH(int, height);
        script.set(kList, notices(1));
        // Not through open(), which would make the list the root in both cases; from the more menu
        // it has to be pushed onto another screen.
        list = std::make_shared<NoticeViewController>();
        session.nextDevice(kind);
        if (fromMoreMenu) {
            nav = session.showAlone(std::make_shared<MoreApplicationViewController>());
            nav->pushViewController(list, false);
        } else {
            nav = session.showAlone(list);
        }
        QTRY_VERIFY(table());
        QCOMPARE(table()->geometry(), QRect(0, 0, 320, height));
        QCOMPARE(list->title(), QString("公  告"));
        auto *button = nav->view()->findChild<ImageBarButton *>(QStringLiteral("backButton"));
        // A button that is missing and one that is hidden both count as no back button.
        QCOMPARE(button != nullptr && button->isVisible(), fromMoreMenu);
        // Equal cache keys mean the same pixmap, not merely equal pixels, so this holds as long as
        // the view uses the very pixmap that Images::skin() hands out.
        QCOMPARE(
            list->view()->palette().window().texture().cacheKey(),
            Images::skin(fromMoreMenu ? QStringLiteral("%@_list_bg") : QStringLiteral("%@_big_list_bg")).cacheKey());
        if (fromMoreMenu) {
            tap(button);
            QTRY_COMPARE(nav->viewControllers().size(), 1);
        }
    }

    // The list shown first, as its tab opens it: its title must read
    // against the bar, on either system (the skin's dark bar, white text).
    void titleReadableOnFirstShow_data()
    {
        QTest::addColumn<QString>("system");
        QTest::newRow("7.0") << "7.0";
        QTest::newRow("6.0") << "6.0";
    }
    void titleReadableOnFirstShow()
    {
        QFETCH(QString, system);
        script.set(kList, notices(1));
        session.nextDevice(QStringLiteral("4"), system);
        open();
        NavigationBar *bar = nav->navigationBar();
        QTRY_COMPARE(bar->titleText(), QString("公  告"));
        QLabel *title = nullptr;
        // The label is found by its text, since the bar may hold other labels.
        for (QLabel *l : bar->findChildren<QLabel *>())
            if (l->text() == bar->titleText())
                title = l;
        QVERIFY(title);
        const QImage shown = bar->grab(title->geometry()).toImage();
        // The bar is what most of the title's box shows; the text is the
        // pixel that stands out from it most.
        QHash<QRgb, int> counts;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ++counts[shown.pixel(x, y)];
        // Starts from a colour that counts 0 unless it occurs in the picture, because value()
        // returns 0 for an absent key; the first colour met can then replace it.
        QRgb barColour = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(barColour))
                barColour = it.key();
        const double barLuminance = luminance(barColour);
        // Starting at the bar's own luminance makes a title without visible text come out at
        // contrast 1 : 1 and fail.
        double textLuminance = barLuminance;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const double l = luminance(shown.pixel(x, y));
                // The distance is taken in both directions, so light text on a dark bar and dark
                // text on a light one are both found.
                if (qAbs(l - barLuminance) > qAbs(textLuminance - barLuminance))
                    textLuminance = l;
            }
        // The WCAG contrast ratio: white on black gives 1.05 / 0.05 = 21. With pure white text the
        // bar may have a luminance of about 0.18 at most, as 1.05 / 4.5 = 0.233, less 0.05.
        const double contrast = (qMax(barLuminance, textLuminance) + 0.05) / (qMin(barLuminance, textLuminance) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1 : 1").arg(contrast)));
    }

    // The detail's rows: bold centred title, the badge by the type name's
    // length, and the text view's room by screen height.
    void detailRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QRect>("badge");
        QTest::addColumn<int>("textHeight");
        // The badge ends at x = 310 in both rows and grows to the left by 12 for a character: 21 +
        // 4 * 12 = 69 wide from 241, or 21 wide from 289. The text heights differ by 88, as the
        // screens do (568 and 480).
        QTest::newRow("4 characters, 4-inch") << "4"
                                              << "停水停电" << QRect(241, 0, 69, 23) << 370;
        QTest::newRow("empty type, 3.5-inch") << "3.5"
                                              << "" << QRect(289, 0, 21, 23) << 282;
    }
    void detailRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typeName);
        QFETCH(QRect, badge);
        QFETCH(int, textHeight);
        // The tags in the title must appear as typed. A QLabel left to detect the format itself
        // would take them for rich text and show a bold x.
        script.set(
            kDetail,
            ScriptedReply::json(detail({{"noticeTypeName", typeName}, {"noticeTitle", "<b>x</b>"}})).withDelay(200));
        auto screen = std::make_shared<NoticeDetailViewController>();
        // Set before the push, as the list would have done, because the push starts the loading.
        // isRead = true is why no read mark may be counted at the end.
        screen->noticeId = QStringLiteral("1");
        screen->isRead = true;
        session.nextDevice(kind);
        nav = session.showAlone(std::make_shared<ViewController>());
        nav->pushViewController(screen, false);
        QTRY_VERIFY(screen->tableView());
        TableView *t = screen->tableView();
        QCOMPARE(t->rectForRow(2).height(), 45); // before the reply
        QVERIFY(loading(t));
        QTRY_VERIFY(!loading(t));
        QTRY_COMPARE(labelText(t->cellForRowAt(1), "author"), QString("后勤服务中心"));
        // The content row has its full height only once the reply is in; until then it is 45.
        QCOMPARE(t->rectForRow(2).height(), textHeight);
        auto *title = t->cellForRowAt(0)->findChild<QLabel *>("title");
        QCOMPARE(title->text(), QString("<b>x</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QVERIFY(title->font().bold());
        auto *badgeLabel = t->cellForRowAt(0)->findChild<QLabel *>("badge");
        QCOMPARE(badgeLabel->geometry().x(), badge.x());
        QCOMPARE(badgeLabel->geometry().width(), badge.width());
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge and 7 is the
        // gap. A title at y = 10 and 20 high has bottom 29, which puts the badge at 37.
        QCOMPARE(badgeLabel->geometry().y(), title->geometry().bottom() + 1 + 7);
        QCOMPARE(labelText(badgeLabel, "typeName"), typeName);
        auto *text = t->cellForRowAt(2)->findChild<TextView *>("content");
        QCOMPARE(text->toPlainText(), QString("明天停水"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(server.requestCount(kRead), 0);
    }

    // isRead is not set here, unlike in detailRows(). A reply without data leaves the author empty
    // and the notice unmarked.
    void detailWithoutData()
    {
        script.set(kDetail, R"({"success":false})");
        auto screen = std::make_shared<NoticeDetailViewController>();
        screen->noticeId = QStringLiteral("1");
        nav = session.showAlone(std::make_shared<ViewController>());
        nav->pushViewController(screen, false);
        QTRY_COMPARE(toastTexts(), QStringList{"获取通知详情失败"});
        QVERIFY(!loading(screen->tableView()));
        QCOMPARE(labelText(screen->tableView()->cellForRowAt(1), "author"), QString(""));
        // No read mark: the next request is the one this test sends.
        QCOMPARE(server.requestCount(kRead), 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(NoticesTest)
#include "tst_notices.moc"
