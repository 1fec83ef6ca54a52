// The feedback thread driven as a user would, against the loopback server,
// with audio devices that record and play known samples.

#include "net/NetworkModule.h"
#include "platform/media/AudioBackend.h"
#include "platform/screens/Window.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "repair/RepairDetailViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/FakeAudio.h"
#include "support/KeyboardUi.h"
#include "support/ReplyScript.h"
#include "support/TestServer.h"
#include "support/Tone.h"
#include "support/Ui.h"
#include "ui/TextField.h"
#include "voice/AmrConversion.h"
#include "voice/FeedBackRows.h"
#include "voice/FeedBackViewController.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {

// Most paths come from the network module's tags, so a changed endpoint is followed here too.
// kNote is the exception: a recording's own address, which the playing tests append to
// server.baseUrl() and put in a record's content.
const QString kList = testsupport::pathOf(net::Tag::FeedbackPage);
const QString kSave = testsupport::pathOf(net::Tag::SaveFeedback);
const QString kUpload = testsupport::pathOf(net::Tag::UploadVoice);
const QString kNote = QStringLiteral("/upload/voice/note1.amr");
const QString kDetail = testsupport::pathOf(net::Tag::OrderDetail);

// A text message from someone else unless told otherwise: the session's user is 1001, as the sent
// forms show, and the default author is 2002. The number i ends up in the content, which is how
// the tests tell one record from another.
QJsonObject textRecord(int i, const QString &userId = QStringLiteral("2002"))
{
    return {{"userId", userId},
            {"realName", "李师傅"},
            {"type", "1"},
            {"content", QStringLiteral("消息%1").arg(i)},
            {"creatTime", "2014-03-01 10:00:00"},
            {"repairFormId", "77"}};
}

QByteArray page(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"data", records}}).toJson(QJsonDocument::Compact);
}

// Records run from the oldest to the newest, as the list shows them from the top: textPage(10, 4)
// holds 消息4 to 消息13, and textPage(4, 0) the four before them.
QByteArray textPage(int n, int from = 0)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(textRecord(from + i));
    return page(list);
}

// Either one answers a text send or a voice upload; the tests use them for kSave and kUpload
// alike.
const QByteArray kOk = R"({"success":true})";
const QByteArray kRefused = R"({"success":false})";

} // namespace

// Each test scripts the server's answers, puts the screen in a window with open(), acts on its
// widgets, then compares the requests that arrived with the rows and toasts shown. Answers come
// back through the event loop, so state that depends on one is awaited with QTRY_ or
// waitForRequest before it is read. Presses on the talk button take no real time: their length
// comes from the clock in now. A test that needs known sound creates a FakeAudio before open(), so
// it is in place when the screen is built.
class FeedBackTest : public QObject {
    Q_OBJECT

private:
    // Must stay declared before replies, which is constructed with a reference to it; members are
    // initialised in the order of their declaration.
    testsupport::TestServer server;
    testsupport::AppSession session;
    // Serves as TMPDIR for the run, which confines the recordings to a folder the tests can search
    // and which is deleted with the test object.
    QTemporaryDir tmp;
    std::shared_ptr<FeedBackViewController> screen;
    std::shared_ptr<NavigationController> nav;
    // Milliseconds, read by the screen through clockMs. It is not reset between tests; what the
    // tests rely on is the difference between press and release.
    qint64 now = 0;
    testsupport::ReplyScript replies{server};

    // An answer set here serves repeated requests to its path until it is replaced. queue()
    // instead lines up answers for successive requests, which paging needs because its requests
    // share one path.
    void reply(const QString &path, const ScriptedReply &r) { replies.set(path, r); }
    void reply(const QString &path, const QByteArray &json) { replies.set(path, json); }
    void queue(const QString &path, const QByteArray &json) { replies.queue(path, json); }

    // Pass an empty page when the list's answers are already queued. On return the list has been
    // asked for but its answer may not have been handled, so callers still wait for the rows. A
    // failed QVERIFY in this helper leaves the helper alone; the calling test runs on.
    void open(const QByteArray &firstPage)
    {
        if (!firstPage.isEmpty())
            reply(kList, firstPage);
        // A default fills in just where the test has set nothing, so an answer scripted before
        // open() stands.
        if (!replies.has(kSave))
            reply(kSave, kOk);
        if (!replies.has(kUpload))
            reply(kUpload, kOk);
        screen = std::make_shared<FeedBackViewController>();
        // Set before the screen is shown, because the first list request already carries it.
        screen->repairFormId = QStringLiteral("77");
        nav = session.showAlone(screen);
        QVERIFY(server.waitForRequest(kList));
    }

    QString label(QWidget *in, const char *name) const
    {
        auto *l = in ? in->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }

    // The messages on screen from the top: a text's content, or "voice".
    QStringList shownRows() const
    {
        QStringList rows;
        for (int row : screen->tableView->visibleRows()) {
            TableViewCell *cell = screen->tableView->cellForRowAt(row);
            // The more row is tested for first, since it is no message; then a button marks a
            // voice note, and what remains is read as text.
            if (auto *more = FeedBackRows::moreLabel(cell))
                rows << more->text();
            else if (cell->findChild<ImageBarButton *>())
                rows << QStringLiteral("voice");
            else
                rows << label(cell, "contentLabel");
        }
        return rows;
    }

    // Sent to the window rather than to a widget, so the events find their target as real ones do.
    // Each position is computed from the start, which keeps rounding from adding up: the tenth
    // step lands exactly on the end point.
    void drag(QPoint from, QPoint to)
    {
        QWindow *w = session.window->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(w, from + (to - from) * i / 10, 20);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to, 20);
    }

    // Pulls the content down by what is left, at most 300 pixels a drag: an offset of 700 calls
    // for 300, 300 and 100 if the table follows the pointer one for one. The limit of 40 drags
    // ends the loop even when the table does not move.
    void scrollToTop()
    {
        TableView *t = screen->tableView;
        const QRect f = testsupport::frameIn(t, session.window.get());
        for (int i = 0; i < 40 && t->contentOffset().y() > 0; ++i)
            drag(QPoint(160, f.top() + 20), QPoint(160, f.top() + 20 + int(qMin<qreal>(t->contentOffset().y(), 300))));
    }

    // Without a recorder that starts, the press shows no level and says why.
    void holdTalkButton(int ms, bool releaseInside = true, const QString &cannotRecord = {})
    {
        ImageBarButton *say = screen->sayButton;
        QTest::mousePress(say, Qt::LeftButton, {}, say->rect().center());
        QCOMPARE(screen->voiceImageView->isVisible(), cannotRecord.isEmpty());
        // value() gives an empty string for index -1, so with no toast at all the comparison fails
        // instead of reading outside the list.
        if (!cannotRecord.isEmpty())
            QCOMPARE(toastTexts().value(toastTexts().size() - 1), cannotRecord);
        // The hold lasts as long as this step says, without waiting: 2500 is sent as 2 seconds,
        // 3900 as 3.
        now += ms;
        // A negative y lies above the button, which is how a user cancels a recording. The move
        // goes before the release, so the button sees the pointer leave first.
        const QPoint at = releaseInside ? say->rect().center() : QPoint(say->width() / 2, -80);
        QTest::mouseMove(say, at);
        QTest::mouseRelease(say, Qt::LeftButton, {}, at);
        QVERIFY(!screen->voiceImageView->isVisible());
    }

    // Recordings anywhere in the temporary folder, the recorder's own folders included.
    QStringList recordings() const
    {
        QStringList found;
        // On Unix QDir::System also lists links whose target does not exist; QDir::Files alone
        // would pass over them.
        QDirIterator it(tmp.path(), {QStringLiteral("*.caf")}, QDir::Files | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private slots:
    // TMPDIR is changed before the session is prepared and before a screen exists, so nothing here
    // has yet picked another folder. The clock is a static hook, so one assignment serves the
    // screens of every test.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", tmp.path().toUtf8());
        QVERIFY(session.prepare(server));
        FeedBackViewController::clockMs = [this] { return now; };
    }

    // Runs after each test, a failed one included. The test's own hold on the screen and the
    // navigation is given up before the session stops.
    void cleanup()
    {
        replies.clear();
        screen.reset();
        nav.reset();
        session.stop();
    }

    // The first page expects the last row: 10 records below a more row end at row 10. A later page
    // expects its own count less one, so 4 older records give 3 and 11 give 10. An empty page
    // gives -1. The start offset moves by 10 for a page of at least 10 records and stays put for a
    // shorter one: 10, 10, 11 ends at 30, not 31, while 10, 4 stays at 10.
    void pagingPutsOlderRecordsInFront_data()
    {
        QTest::addColumn<QList<int>>("pages");      // record counts, first page first
        QTest::addColumn<QList<int>>("scrollRows"); // the row brought to the bottom after each
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("start");
        QTest::newRow("first page of 3: no more row") << QList<int>{3} << QList<int>{2} << false << "0";
        QTest::newRow("first page of 10: more row first") << QList<int>{10} << QList<int>{10} << true << "10";
        QTest::newRow("10, then 4 older") << QList<int>{10, 4} << QList<int>{10, 3} << false << "10";
        QTest::newRow("10, 10, 11") << QList<int>{10, 10, 11} << QList<int>{10, 9, 10} << true << "30";
        QTest::newRow("empty first page: no row to scroll to") << QList<int>{0} << QList<int>{-1} << false << "0";
        QTest::newRow("empty older page: no row to scroll to")
            << QList<int>{10, 0} << QList<int>{10, -1} << false << "10";
    }

    void pagingPutsOlderRecordsInFront()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, scrollRows);
        PagedList paging;
        FeedBackRows::Thread thread(paging);
        // Counts down as pages arrive, so later pages hold lower numbers: with 10 and then 4, the
        // first page is 990 to 999 and the older one 986 to 989.
        int from = 1000;
        QStringList expected;
        for (int p = 0; p < pages.size(); ++p) {
            from -= pages[p];
            // Built as text and parsed again, so the records have the form an answer from the
            // server would have.
            QJsonArray records = QJsonDocument::fromJson(textPage(pages[p], from)).object()["data"].toArray();
            QCOMPARE(thread.takePage(records), scrollRows[p]);
            QStringList older;
            for (const QJsonValue &r : records)
                older << r["content"].toString();
            expected = older + expected;
        }
        QFETCH(bool, hasMore);
        QFETCH(QString, start);
        QCOMPARE(thread.hasMore(), hasMore);
        QCOMPARE(thread.paging.start, start);
        QStringList shown;
        // The more row takes row 0 when there is one and pushes the messages down by one.
        // recordIndex() has to undo that shift, or the contents collected here would not match.
        for (int row = 0; row < thread.rowCount(); ++row) {
            QCOMPARE(thread.isMoreRow(row), hasMore && row == 0);
            if (!thread.isMoreRow(row))
                shown << thread.records().at(thread.recordIndex(row))["content"].toString();
        }
        QCOMPARE(shown, expected);
    }

    // The level cases sit on both sides of a boundary: 0.06 still gives image 2 and 0.061 gives 3,
    // 0.8 gives 9 and 0.81 gives 10. Zero and below give image 1, while the smallest positive
    // level already gives 2.
    void levelsAndDurations()
    {
        const QList<QPair<double, int>> levels = {{-1, 1},   {0, 1},   {1e-8, 2}, {0.06, 2},  {0.061, 3}, {0.2, 3},
                                                  {0.21, 4}, {0.5, 6}, {0.8, 9},  {0.81, 10}, {1.0, 10}};
        for (const auto &[level, image] : levels)
            QCOMPARE(FeedBackRows::levelImageName(level),
                     QStringLiteral("voicesearch_loading%1").arg(image, 3, 10, QLatin1Char('0')));

        // Digits are cut towards minus infinity, not towards zero: -0.5 becomes -1, and -9.99 to
        // one place becomes -10, written without a trailing ".0". Text that is not a number counts
        // as 0.
        const QList<std::tuple<QString, int, QString>> cuts = {
            {"3.9", 0, "3"},    {"2.500000", 0, "2"}, {"0.999", 0, "0"},      {"-0.5", 0, "-1"},
            {"-2.0", 0, "-2"},  {"12", 0, "12"},      {"3.14159", 2, "3.14"}, {"-1.001", 2, "-1.01"},
            {"9.99", 1, "9.9"}, {"-9.99", 1, "-10"},  {"abc", 0, "0"}};
        for (const auto &[text, places, expected] : cuts)
            QCOMPARE(FeedBackRows::notRounding(text, places), expected);

        // Own messages: the ids compared as integers.
        QVERIFY(FeedBackRows::isOwn({{"userId", 1001}}, "1001"));
        QVERIFY(FeedBackRows::isOwn({{"userId", "1001.0"}}, "1001"));
        QVERIFY(!FeedBackRows::isOwn({{"userId", "1002"}}, "1001"));
        QVERIFY(!FeedBackRows::isOwn({}, "1001"));
    }

    void loadsOlderPagesFromTheTopRow()
    {
        // Two answers for one path, taken in order: the newest ten first, then the four before
        // them. open() gets an empty page so that it does not set an answer of its own.
        queue(kList, textPage(10, 4));
        queue(kList, textPage(4, 0));
        open({});
        const auto first = server.lastRequest(kList);
        QCOMPARE(first.formFields(),
                 (QList<QPair<QString, QString>>{{"repairFormId", "77"}, {"start", "0"}, {"limit", "10"}}));
        QVERIFY(!testsupport::anyOverlay(screen->view())); // no overlay on the list

        // The newest at the bottom; the more row waits out of view.
        QTRY_COMPARE(screen->thread().count(), 10);
        // Resting at the maximum offset keeps the more row off screen. Were it visible, the next
        // page would be requested by itself and the count below would be 2.
        QTRY_COMPARE(screen->tableView->contentOffset().y(), screen->tableView->maximumOffset().y());
        QVERIFY(shownRows().endsWith("消息13"));
        QCOMPARE(server.requestCount(kList), 1);

        // Bringing the more row into view is the whole trigger; nothing is tapped.
        scrollToTop();
        QVERIFY(server.waitForRequests(kList, 2));
        QCOMPARE(server.lastRequest(kList).field("start"), QStringLiteral("10"));
        QTRY_COMPARE(screen->thread().count(), 14);
        QVERIFY(!screen->thread().hasMore());
        QVERIFY(FeedBackRows::moreLabel(screen->tableView->cellForRowAt(0)) == nullptr);
        // The older page arrived above the messages already shown, so the top has to be scrolled
        // to once more before the first rows can be read.
        scrollToTop();
        QCOMPARE(shownRows().mid(0, 5), (QStringList{"消息0", "消息1", "消息2", "消息3", "消息4"}));
    }

    // Types 2 and 3 both give a voice button. The author decides the side and the image: others
    // start at x 10 and end at 120, own notes run from 200 to 310, a mirror image about x 160. The
    // voice row's height of 47 is the button's 37 with 5 above and 5 below.
    void rowsShowAuthorAndKind()
    {
        QJsonArray list{textRecord(1, "1001"), textRecord(2),
                        QJsonObject{{"userId", "2002"}, {"type", "3"}, {"content", "x"}},
                        QJsonObject{{"userId", "1001"}, {"type", "2"}, {"content", "y"}}};
        open(page(list));
        QTRY_COMPARE(screen->tableView->visibleRows().size(), 4);
        TableView *t = screen->tableView;
        QCOMPARE(label(t->cellForRowAt(0), "nameLabel"), QStringLiteral("我"));
        QCOMPARE(label(t->cellForRowAt(1), "nameLabel"), QStringLiteral("李师傅"));
        QCOMPARE(label(t->cellForRowAt(1), "timeLabel"), QStringLiteral("2014-03-01 10:00:00"));
        QCOMPARE(t->cellForRowAt(1)->findChild<QLabel *>("bubble")->property("imageName").toString(), "dhk_bg");
        auto *other = t->cellForRowAt(2)->findChild<ImageBarButton *>();
        auto *mine = t->cellForRowAt(3)->findChild<ImageBarButton *>();
        QVERIFY(other && mine);
        QCOMPARE(other->imageName(), QStringLiteral("yy_df"));
        QCOMPARE(other->geometry(), QRect(10, 5, 110, 37));
        QCOMPARE(mine->imageName(), QStringLiteral("yy_zj"));
        QCOMPARE(mine->geometry(), QRect(200, 5, 110, 37));
        QCOMPARE(viewTag(mine), 50003);
        QCOMPARE(t->rectForRow(2).height(), 47);
    }

    void sendsTextNotes()
    {
        open(textPage(3));
        TextField *field = screen->inputTextField;
        QVERIFY(screen->submitButton->isHidden());

        QTRY_COMPARE(screen->thread().count(), 3);
        // Shown again by the mode button with the field empty: it says what is missing.
        tap(screen->voiceButton);
        tap(screen->voiceButton);
        QVERIFY(screen->submitButton->isVisible());
        tap(screen->submitButton);
        QCOMPARE(toastTexts(), QStringList{"请填写反馈内容后提交"});

        // The delay keeps the first send pending long enough for the second tap to fall within it;
        // with an instant answer that tap could count as a new send.
        reply(kSave, ScriptedReply::json(kOk).withDelay(200));
        testsupport::typeInto(field, QStringLiteral("a"));
        QVERIFY(screen->submitButton->isVisible());
        // Editing makes room for the keyboard; sending puts it away.
        QCOMPARE(screen->tableView->height(), 454 - 216);
        QCOMPARE(screen->inputView->y(), 454 - 216);
        QWidget *window = screen->view()->window();
        // An empty result means the check found nothing to report about the band just below the
        // input bar.
        QCOMPARE(testsupport::keyboardBandProblem(window, testsupport::frameIn(screen->inputView, window).bottom() + 1),
                 QString());
        // One letter typed and deleted on the on-screen keyboard, which leaves the "a" that the
        // form is expected to carry.
        QVERIFY(testsupport::tapKey(window, "b"));
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QVERIFY(testsupport::tapKey(window, "delete"));
        tap(screen->submitButton);
        QCOMPARE(screen->inputView->y(), 454);
        QCOMPARE(screen->tableView->height(), 454);
        tap(screen->submitButton); // pending: ignored
        QTRY_VERIFY(toastTexts().contains("提交成功"));
        QCOMPARE(server.requestCount(kSave), 1); // the first send arrived first, alone
        QCOMPARE(server.lastRequest(kSave).formFields(),
                 (QList<QPair<QString, QString>>{{"repairFormId", "77"}, {"content", "a"}, {"userId", "1001"}}));

        // The sent note joins the thread's three records as a fourth, with author and time filled
        // in, and the list is read from its last row.
        QCOMPARE(screen->thread().count(), 4);
        TableViewCell *last = screen->tableView->cellForRowAt(screen->thread().lastRow());
        QVERIFY(last);
        QCOMPARE(label(last, "nameLabel"), QStringLiteral("我"));
        QCOMPARE(label(last, "contentLabel"), QStringLiteral("a"));
        const QDateTime sent = QDateTime::fromString(label(last, "timeLabel"), "yyyy-MM-dd HH:mm:ss");
        QVERIFY(qAbs(sent.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(field->text().isEmpty());
        QVERIFY(screen->submitButton->isHidden());

        // Refused: nothing appended, and the next send goes out.
        reply(kSave, kRefused);
        testsupport::typeInto(field, QStringLiteral("b"));
        tap(screen->submitButton);
        QTRY_VERIFY(toastTexts().contains("提交失败"));
        QCOMPARE(screen->thread().count(), 4);
        // Sent again without retyping: the refusal has left the text in the field, and the pending
        // state has ended, or no third request would arrive.
        tap(screen->submitButton);
        QVERIFY(server.waitForRequests(kSave, 3));
    }

    // Two different failures: an answer without a data array gives a toast and an empty thread,
    // while a connection that cannot be made gives an alert and takes the overlay down again.
    void listAndConnectionFailures()
    {
        open(R"({"message":"x"})");
        QTRY_VERIFY(toastTexts().contains("获取数据失败"));
        QCOMPARE(screen->thread().count(), 0);

        testsupport::DeadServer dead;
        testsupport::typeInto(screen->inputTextField, QStringLiteral("a"));
        tap(screen->submitButton);
        QTRY_VERIFY(testsupport::currentAlert());
        QCOMPARE(testsupport::currentAlert()->title(), QStringLiteral("无法连接"));
        QVERIFY(!testsupport::shownOverlay(screen->view()));
    }

    void recordsAndUploadsVoiceNotes()
    {
        testsupport::FakeAudio fake;
        fake.input = testsupport::tonePcm(440, 0.5, 8000, 20000); // 2.5 s
        open(textPage(3));
        QTRY_COMPARE(screen->thread().count(), 3);
        tap(screen->voiceButton);
        QVERIFY(screen->sayButton->isVisible());
        QVERIFY(screen->inputTextField->isHidden() && screen->submitButton->isHidden());
        QCOMPARE(screen->voiceButton->imageName(), QStringLiteral("btn_jp"));

        // While held the level shows what the microphone hears.
        ImageBarButton *say = screen->sayButton;
        // Pressed by hand rather than through holdTalkButton(), because samples must arrive
        // between press and release. The tone of amplitude 0.45 leads to image 006, the one
        // levelsAndDurations() expects for a level of 0.5.
        QTest::mousePress(say, Qt::LeftButton, {}, say->rect().center());
        QVERIFY(screen->voiceImageView->isVisible());
        fake.recorder->appendPcm(testsupport::tonePcm(440, 0.45, 8000, 800));
        QTRY_COMPARE(screen->subVoiceImageView->property("imageName").toString(),
                     QStringLiteral("voicesearch_loading006"));
        // Released outside: nothing is sent and the recording is gone.
        QTest::mouseMove(say, QPoint(say->width() / 2, -80));
        QTest::mouseRelease(say, Qt::LeftButton, {}, QPoint(say->width() / 2, -80));
        QVERIFY(!screen->voiceImageView->isVisible());
        QVERIFY(recordings().isEmpty());

        holdTalkButton(2500);
        QVERIFY(server.waitForRequest(kUpload));
        // A count of 1 also shows that the cancelled press uploaded nothing.
        QCOMPARE(server.requestCount(kUpload), 1); // the first upload is this press's
        const auto upload = server.lastRequest(kUpload);
        QCOMPARE(upload.formFields(),
                 (QList<QPair<QString, QString>>{{"repairFormId", "77"}, {"userId", "1001"}, {"second", "2"}}));
        const QByteArray amr = upload.fileData();
        QVERIFY(amr.startsWith("#!AMR\n"));
        // The expected bytes come from the same converter applied to the whole input, so a lost or
        // added sample would show. The arguments 1 and 16 are one channel of 16 bits.
        QCOMPARE(amr, voice::amrDataFromPcm(fake.input, 1, 16));
        QVERIFY(upload.body.contains("filename=\"image.jpg\""));
        QVERIFY(recordings().isEmpty()); // read, then removed

        QTRY_COMPARE(screen->thread().count(), 4);
        auto *icon = screen->tableView->cellForRowAt(screen->thread().lastRow())->findChild<ImageBarButton *>();
        QVERIFY(icon);
        QCOMPARE(icon->imageName(), QStringLiteral("yy_zj"));

        // No microphone: said at once, nothing sent; the next upload is the one after.
        fake.hasInput = false;
        holdTalkButton(1000, true, QStringLiteral("无法录音，请检查麦克风"));
        QVERIFY(recordings().isEmpty());
        fake.hasInput = true;
        // One second of sound under a hold of 3.9 seconds: the form says 3, so the length sent is
        // measured from the press and not from the samples.
        fake.input = testsupport::tonePcm(440, 0.5, 8000, 8000);
        holdTalkButton(3900);
        QVERIFY(server.waitForRequests(kUpload, 2));
        QCOMPARE(server.lastRequest(kUpload).field("second"), QStringLiteral("3"));
        QCOMPARE(server.lastRequest(kUpload).fileData(), voice::amrDataFromPcm(fake.input, 1, 16));

        // Refused: nothing appended.
        reply(kUpload, kRefused);
        holdTalkButton(1000);
        QTRY_VERIFY(toastTexts().contains("提交失败"));
        // Three records from the page and the two accepted uploads make five. It is awaited
        // because the second upload's answer may still be on its way.
        QTRY_COMPARE(screen->thread().count(), 5);
    }

    void playsNotes()
    {
        testsupport::FakeAudio fake;
        // Half a second of tone, 4000 samples at 8000 a second. What the player receives is
        // compared with the decoded form of these bytes, not with the tone itself, since AMR does
        // not give back the original samples.
        const QByteArray served = voice::amrDataFromPcm(testsupport::tonePcm(300, 0.5, 8000, 4000), 1, 16);
        const QString url = server.baseUrl() + kNote;
        QJsonArray list{QJsonObject{{"userId", "2002"}, {"type", "2"}, {"content", url}},
                        QJsonObject{{"userId", "2002"}, {"type", "2"}, {"content", "file:///etc/passwd"}}};
        reply(kNote, ScriptedReply::text(200, "audio/amr", served));
        open(page(list));

        TableView *t = screen->tableView;
        QTRY_VERIFY(t->cellForRowAt(0));
        tap(t->cellForRowAt(0)->findChild<ImageBarButton *>());
        QVERIFY(server.waitForRequest(kNote));
        QTRY_COMPARE(fake.played.size(), 1);
        QCOMPARE(fake.played.at(0), voice::wavDataFromAmr(served).mid(48));
        QVERIFY(screen->recordAudio()->isPlaying());
        // Tapped again while it plays: it stops, nothing is fetched again.
        tap(t->cellForRowAt(0)->findChild<ImageBarButton *>());
        QVERIFY(!screen->recordAudio()->isPlaying());
        QCOMPARE(fake.played.size(), 1);

        // Only http and https are fetched.
        tap(t->cellForRowAt(1)->findChild<ImageBarButton *>());
        // Waiting for decoding to end gives the tap time to do something before the checks that it
        // did not.
        QTRY_VERIFY(!screen->recordAudio()->isDecoding());
        QCOMPARE(fake.played.size(), 1);
        QVERIFY(!screen->recordAudio()->isPlaying());

        // Two notes sent from here: each plays its own recording, with no download.
        tap(screen->voiceButton);
        // Different in pitch and in length, so playing the wrong recording cannot pass. Each note
        // is awaited in the thread before the input changes, so the second press cannot disturb
        // the first.
        const QByteArray first = testsupport::tonePcm(500, 0.5, 8000, 4000);
        const QByteArray second = testsupport::tonePcm(900, 0.5, 8000, 6400);
        fake.input = first;
        holdTalkButton(1000);
        QTRY_COMPARE(screen->thread().count(), 3);
        fake.input = second;
        holdTalkButton(1000);
        QTRY_COMPARE(screen->thread().count(), 4);
        TableViewCell *older = t->cellForRowAt(2);
        QVERIFY(older);
        tap(older->findChild<ImageBarButton *>());
        QTRY_COMPARE(fake.played.size(), 2);
        QCOMPARE(fake.played.last(), voice::wavDataFromAmr(voice::amrDataFromPcm(first, 1, 16)).mid(48));
        // The fake player does not end by itself here; the note counts as playing until finish()
        // is called.
        fake.player->finish();
        QVERIFY(!screen->recordAudio()->isPlaying());
        tap(t->cellForRowAt(3)->findChild<ImageBarButton *>());
        QTRY_COMPARE(fake.played.size(), 3);
        QCOMPARE(fake.played.last(), voice::wavDataFromAmr(voice::amrDataFromPcm(second, 1, 16)).mid(48));
        // The single download is the one from the first tap. The stop and the two own notes added
        // none.
        QCOMPARE(server.requestCount(kNote), 1);
    }

    void longNotesAreNotPlayed()
    {
        // Ten minutes and one frame at 4.75 kbit/s: 390 KB that would decode to 9.6 MB.
        testsupport::FakeAudio fake;
        // Six bytes of file mark, then equal frames of 13 bytes. A frame lasts 20 ms, so ten
        // minutes are 30000 frames; one more makes 390,019 bytes. Each decodes to 160 samples of
        // two bytes, which gives the 9.6 MB. The download looks small, so the limit has to be on
        // frames and not on bytes received.
        QByteArray served(voice::kAmrMagic, 6);
        QByteArray frame(13, '\0');
        frame[0] = '\x04';
        served += frame.repeated(voice::kMaxPlayableFrames + 1);
        const QString url = server.baseUrl() + kNote;
        reply(kNote, ScriptedReply::text(200, "audio/amr", served));
        open(page({QJsonObject{{"userId", "2002"}, {"type", "2"}, {"content", url}}}));
        QTRY_VERIFY(screen->tableView->cellForRowAt(0));
        tap(screen->tableView->cellForRowAt(0)->findChild<ImageBarButton *>());
        QTRY_VERIFY(toastTexts().contains("语音太长，无法播放"));
        QVERIFY(fake.played.isEmpty());
        QVERIFY(!screen->recordAudio()->isPlaying() && !screen->recordAudio()->isDecoding());

        // A frame less plays.
        reply(kNote, ScriptedReply::text(200, "audio/amr", served.chopped(13)));
        tap(screen->tableView->cellForRowAt(0)->findChild<ImageBarButton *>());
        QTRY_COMPARE(fake.played.size(), 1);
        QCOMPARE(server.requestCount(kNote), 2);
    }

    void talkButtonSaysWhyNothingIsRecorded()
    {
        // The recording's name already taken, by a link to a file of the user's.
        testsupport::FakeAudio fake;
        fake.input = testsupport::tonePcm(440, 0.5, 8000, 8000);
        open(textPage(2));
        QTRY_COMPARE(screen->thread().count(), 2);
        tap(screen->voiceButton);
        const auto realClock = voice::RecordAudio::clockMs;
        // Restores the clock on every way out, including a failed check, which returns from the
        // test early. The hook is static, so a fixed time would otherwise reach the tests that
        // follow.
        const auto restore = qScopeGuard([realClock] { voice::RecordAudio::clockMs = realClock; });
        // The recorder names its file after this clock; with the time fixed, the name can be
        // worked out and taken in advance. The length of the hold comes from the screen's own
        // clock and is not affected.
        voice::RecordAudio::clockMs = [] { return qint64(1700000000000); };
        const QString name = QDir(screen->recordAudio()->recordingFolder())
                                 .filePath(voice::RecordAudio::recordingFileName(1700000000000));
        // The link's target does not exist. A recorder that wrote through the link would create
        // it, which is what the check after the press looks for.
        QVERIFY(QFile::link(tmp.filePath("elsewhere.txt"), name));
        holdTalkButton(2000, true, QStringLiteral("无法保存录音"));
        QVERIFY(!QFileInfo::exists(tmp.filePath("elsewhere.txt")));

        // Free again: the next press records and sends.
        QVERIFY(QFile::remove(name));
        // The count of 1 afterwards covers both presses: the blocked one sent nothing.
        holdTalkButton(2000);
        QVERIFY(server.waitForRequest(kUpload));
        QCOMPARE(server.requestCount(kUpload), 1);
    }

    void opensFromTheOrderDetail()
    {
        // page({}) gives an empty data array, and the replacement turns it into a single object,
        // the form used for the detail's answer. The list's answer is set here as well, since this
        // test reaches the thread by a tap and not through open().
        reply(kDetail,
              page({}).replace("[]",
                               R"({"status":"2","formType":"1","itemPname":"水电","itemName":"灯管",)"
                               R"("feedbackCount":"3","pictureCount":"0"})"));
        reply(kList, textPage(3));
        auto detail = std::make_shared<RepairDetailViewController>(
            OrderOpening::of({QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("2")},
                             OrderOpening::Opener::orderList({}, QStringLiteral("2"), 0, QString())));
        nav = session.showAlone(detail);
        // Looked up anew on each call, because the caption may not be there until the detail's
        // answer has been shown.
        const auto caption = [&] { return detail->view()->findChild<QWidget *>(QStringLiteral("feedBackCaption")); };
        QTRY_VERIFY(caption() && caption()->isVisible());
        tap(caption());

        QTRY_VERIFY(dynamic_cast<FeedBackViewController *>(nav->topViewController()));
        // Kept in the fixture's member so that cleanup() releases it like a screen made by open().
        screen = std::dynamic_pointer_cast<FeedBackViewController>(nav->topViewController()->shared_from_this());
        QCOMPARE(screen->repairFormId, QStringLiteral("77"));
        // The thread refers back to the detail by a weak pointer, hence lock(): it must not keep
        // the detail alive.
        QCOMPARE(screen->repairDetailViewController.lock(), std::static_pointer_cast<ViewController>(detail));
        QVERIFY(screen->hidesBottomBarWhenPushed());
        QVERIFY(server.waitForRequest(kList));
        QCOMPARE(server.lastRequest(kList).field("repairFormId"), QStringLiteral("77"));
        QTRY_COMPARE(screen->thread().count(), 3);
        QCOMPARE(screen->title(), QStringLiteral("反  馈"));

        // Back: the detail again, as it was.
        QWidget *back = screen->navigationItem().leftItems.value(0).widget;
        QVERIFY(back);
        tap(back);
        QTRY_COMPARE(nav->topViewController(), static_cast<ViewController *>(detail.get()));
        // Still one request, so going back shows the existing detail without loading it again.
        QCOMPARE(server.requestCount(kDetail), 1);
    }

    void withoutAudioDevicesTextStillGoes()
    {
        // The real devices, with no audio server to reach (the test's environment).
        open(textPage(2));
        QTRY_COMPARE(screen->thread().count(), 2);
        tap(screen->voiceButton);
        holdTalkButton(2000, true, QStringLiteral("无法录音，请检查麦克风"));
        // Back to text mode, since the field is hidden while the talk button is shown.
        tap(screen->voiceButton);
        testsupport::typeInto(screen->inputTextField, QStringLiteral("c"));
        tap(screen->submitButton);
        QVERIFY(server.waitForRequest(kSave));
        QTRY_COMPARE(screen->thread().count(), 3);
        QCOMPARE(server.requestCount(kUpload), 0); // the voice press came first and sent nothing
        QVERIFY(recordings().isEmpty());
    }
};

QTEST_MAIN(FeedBackTest)
#include "tst_feedbackthread.moc"
