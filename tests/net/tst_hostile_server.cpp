// The request road against servers that misbehave: one that takes a request
// and hangs up, one that answers a byte at a time, gzip bombs, oversized
// replies and redirects to another origin. Checked on the wire (what the
// servers received), at the owner, on screen, and in the process's peak memory;
// for the screens' requests and for the downloads of pictures and voice notes.

#include "account/UserLoginViewController.h"
#include "net/NetworkModule.h"
#include "net/Reply.h"
#include "net/ReplyLog.h"
#include "platform/http/Download.h"
#include "platform/http/HttpClient.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/PhotoBrowser.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/TableView.h"
#include "repair/StudentRepairViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/FakeAudio.h"
#include "support/LogRecorder.h"
#include "support/Pictures.h"
#include "support/RecordingOwner.h"
#include "support/ReplyScript.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "voice/FeedBackViewController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QtTest>

using net::Fields;
using net::NetworkModule;
using testsupport::currentAlert;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using testsupport::TestServer;

namespace {

const QString kLogin = testsupport::pathOf(net::Tag::Login);
const QString kAll = testsupport::pathOf(net::Tag::AllKindsPageNotAccepted);
const QString kMarker = testsupport::pathOf(net::Tag::NoticeDetail);

using Owner = testsupport::RecordingOwner;

NetworkModule &module()
{
    return NetworkModule::sharedNetworkModule();
}

const QString kPicture = QStringLiteral("/upload/pic/1.png");
const QString kNote = QStringLiteral("/upload/voice/1.amr");
const QString kThread = testsupport::pathOf(net::Tag::FeedbackPage);

Fields loginFields()
{
    return {{"userName", "student"}, {"password", "14e1b600b1fd579f47433b88e8d85291"}, {"appFlag", "qzsu"}};
}

// {"data":[...]} with n orders of about 300 bytes each, as the JSON writer
// lays them out; one order is written and the rest copied from it, since
// the large replies hold up to 100,000.
QByteArray ordersJson(int n, const QString &itemName = QStringLiteral("灯管"))
{
    const int marker = 987654321;
    const QByteArray one = QJsonDocument(QJsonObject{{"repairFormId", marker},
                                                     {"formType", "1"},
                                                     {"status", "1"},
                                                     {"itemPname", "水电"},
                                                     {"itemName", itemName},
                                                     {"roomName", "1号楼1203"},
                                                     {"startTime", "2014-03-01 10:00"},
                                                     {"repairmanName", "李师傅"},
                                                     {"pictureCount", "0"},
                                                     {"feedbackCount", 0}})
                               .toJson(QJsonDocument::Compact);
    const qsizetype at = one.indexOf(QByteArray::number(marker));
    const QByteArray before = one.left(at), after = one.mid(at + QByteArray::number(marker).size());
    QByteArray out = "{\"data\":[";
    out.reserve(qsizetype(n) * (one.size() + 1) + 16);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += ',';
        out += before + QByteArray::number(i) + after;
    }
    return out + "]}";
}

// The large replies, each made on first use and kept for the run: building
// and compressing them costs more than the checks that use them, and a run
// of one row makes only its own.
ScriptedReply hostileReply(const QString &name)
{
    static QHash<QString, ScriptedReply> made;
    auto it = made.find(name);
    if (it != made.end())
        return *it;
    ScriptedReply reply;
    if (name == QLatin1String("bomb")) {
        reply = ScriptedReply::gzipBomb(512ll << 20);
    } else if (name == QLatin1String("gzip JSON past the limit")) {
        reply = ScriptedReply::json(TestServer::gzip(ordersJson(int(platform::HttpClient::maxReplyBytes / 200))));
        reply.precompressed = true;
    } else if (name == QLatin1String("plain past the limit")) {
        reply = ScriptedReply::json(QByteArray(platform::HttpClient::maxReplyBytes + 1, 'x'));
    } else if (name == QLatin1String("100,000 orders")) {
        reply = ScriptedReply::json(TestServer::gzip(ordersJson(100000)));
        reply.precompressed = true;
    } else {
        qFatal("no hostile reply named %s", qPrintable(name));
    }
    return *made.insert(name, reply);
}

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromLatin1(f.readAll())).captured(1).toLongLong();
}

// Starts a new peak-memory measurement; false where the kernel cannot.
bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

class HostileServer : public QObject {
    Q_OBJECT
    TestServer server;
    TestServer other; // another origin
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    // Screen tests' replies by path: the session forgets the server's
    // scripts when it starts, so these are handed over as requests arrive.
    testsupport::ReplyScript script{server};

    std::shared_ptr<UserLoginViewController> login() const
    {
        for (const auto &screen : session.app->navigationController->viewControllers())
            if (auto l = std::dynamic_pointer_cast<UserLoginViewController>(screen))
                return l;
        return nullptr;
    }
    platform::ProgressOverlay *overlay() const { return testsupport::shownOverlay(session.app->window.get()); }

private slots:
    void initTestCase()
    {
        QVERIFY(session.prepare(server));
        QVERIFY(other.listen());
    }
    void init()
    {
        session.begin();
        other.clear();
        logs.clear();
    }
    void cleanup()
    {
        session.stop();
        script.clear();
        NetworkModule::timeoutMs = 5000;
        NetworkModule::deadlineMs = 30000;
        platform::Download::timeoutMs = 5000;
        platform::Download::deadlineMs = 30000;
        platform::AsyncImageView::clearCache();
        platform::PhotoDownloadCache::shared().clear();
    }

    void sentOnce_data();
    void sentOnce();
    void boundedReplies_data();
    void boundedReplies();
    void largeReplyParsedForTheOwner();
    void reportsKeepTheirOrderWhilePrepared();
    void bigRepliesPreparedOneAtATime();
    void trickleEndsAtTheDeadline();
    void redirects_data();
    void redirects();
    void loginShowsConnectionAlert_data();
    void loginShowsConnectionAlert();
    void hugeOrderListShowsConnectionAlert();
    void replyLogLinesAreCut();
    void downloadsEndBounded_data();
    void downloadsEndBounded();
    void goneViewsFreeTheirPlaces();
};

// A server that takes the request and hangs up gets it once, whatever its kind.
void HostileServer::sentOnce_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<bool>("withFile");
    QTest::newRow("login POST") << 0 << kLogin << loginFields() << false;
    QTest::newRow("list POST") << 55 << kAll << Fields{{"group", "1"}, {"start", "0"}, {"limit", "10"}} << false;
    QTest::newRow("save of a new order") << 8 << testsupport::pathOf(net::Tag::SaveOrder)
                                         << Fields{{"detail", "灯不亮"}} << false;
    QTest::newRow("photo upload") << 9 << testsupport::pathOf(net::Tag::UploadPhoto) << Fields{{"formId", "12"}}
                                  << true;
    QTest::newRow("GET without body") << 82 << testsupport::pathOf(net::Tag::SharePicture) << Fields{} << false;
}

void HostileServer::sentOnce()
{
    QFETCH(int, tag);
    QFETCH(QString, path);
    QFETCH(Fields, fields);
    QFETCH(bool, withFile);
    server.setReply(path, ScriptedReply::closeWithoutAnswer());
    server.setJson(kMarker, "{}");
    auto owner = std::make_shared<Owner>();
    if (withFile)
        module().postBusinessReqWithParamtersAndFile(fields, QByteArray(70000, 'j'), net::tagFromInt(tag), owner);
    else
        module().postBusinessReqWithParamters(fields, net::tagFromInt(tag), owner);
    QTRY_COMPARE(owner->done(), 1);
    QCOMPARE(owner->events, QStringList({QStringLiteral("begin:%1").arg(tag), QStringLiteral("error:%1").arg(tag)}));

    // A resend would go out before the failure is reported; a request sent
    // after the failure and received proves none is still on its way.
    module().postBusinessReqWithParamters({{"noticeId", "1"}}, net::Tag::NoticeDetail, owner);
    QVERIFY(server.waitForRequest(kMarker));
    QTRY_COMPARE(owner->done(), 2);
    QCOMPARE(server.requestCount(path), 1);
    QCOMPARE(server.requests().size(), 2);
}

// Replies past the limit end as transport failures without the memory a
// full read would take.
void HostileServer::boundedReplies_data()
{
    QTest::addColumn<QString>("reply");       // made by hostileReply() when the row runs
    QTest::addColumn<int>("maxPeakGrowthMb"); // 0: not measured (the server's own copy counts)
    QTest::newRow("512 KB gzip bomb inflating to 512 MB") << "bomb" << 64;
    QTest::newRow("gzip JSON inflating past the limit") << "gzip JSON past the limit" << 80;
    QTest::newRow("plain body past the limit") << "plain past the limit" << 0;
}

void HostileServer::boundedReplies()
{
    QFETCH(QString, reply);
    QFETCH(int, maxPeakGrowthMb);
    server.setReply(kLogin, hostileReply(reply));
    const bool measured = maxPeakGrowthMb > 0 && resetPeakMemory();
    const qint64 before = statusKb("VmRSS");
    auto owner = std::make_shared<Owner>();
    module().postBusinessReqWithParamters(loginFields(), net::Tag::Login, owner);
    QTRY_COMPARE_WITH_TIMEOUT(owner->done(), 1, 20000);
    QCOMPARE(owner->events.last(), QString("error:0"));
    QCOMPARE(server.requestCount(kLogin), 1);
    if (measured) {
        const qint64 growthMb = (statusKb("VmHWM") - before) / 1024;
        QVERIFY2(growthMb < maxPeakGrowthMb, qPrintable(QStringLiteral("peak grew by %1 MB").arg(growthMb)));
    }
}

// A reply near the limit reaches its owner whole, and the envelope read in
// the callback is the one parsed off the main thread.
void HostileServer::largeReplyParsedForTheOwner()
{
    const int count = int(platform::HttpClient::maxReplyBytes / 400);
    const QByteArray json = ordersJson(count);
    QVERIFY(json.size() > platform::HttpClient::preparedOffThreadFrom);
    QVERIFY(json.size() < platform::HttpClient::maxReplyBytes);
    server.setReply(kAll, ScriptedReply::json(json).compressed());
    auto owner = std::make_shared<Owner>();
    int records = -1;
    bool prepared = false;
    owner->onEnd = [&](const QString &text) {
        prepared = module().reportingReply() && module().reportingReply()->text.constData() == text.constData();
        records = int(net::Reply(text).dataList().size());
    };
    module().postBusinessReqWithParamters({{"group", "1"}}, net::Tag::AllKindsPageNotAccepted, owner);
    QTRY_COMPARE_WITH_TIMEOUT(owner->done(), 1, 20000);
    QCOMPARE(owner->events.last(), QString("end:55"));
    QCOMPARE(owner->texts.last().toUtf8(), json);
    QVERIFY(prepared);
    QCOMPARE(records, count);
    QVERIFY(!module().reportingReply());
}

// A transfer that ends while an earlier one is still being prepared waits
// for it: owners hear of transfers in the order they ended.
void HostileServer::reportsKeepTheirOrderWhilePrepared()
{
    server.setJson(kLogin, QByteArray(platform::HttpClient::preparedOffThreadFrom, ' ') + "{}");
    server.setReply(kMarker, ScriptedReply::json("{}").withDelay(50));
    auto gate = std::make_shared<QSemaphore>();
    platform::HttpRequest big;
    big.url = QUrl(server.baseUrl() + kLogin);
    big.preparer = [gate](const QByteArray &) {
        gate->tryAcquire(1, 10000); // held until the second transfer has ended
        return std::make_shared<const platform::ReplyPreparation>();
    };
    platform::HttpRequest small;
    small.url = QUrl(server.baseUrl() + kMarker);
    small.preparer = [](const QByteArray &) { return std::make_shared<const platform::ReplyPreparation>(); };

    QStringList reports;
    platform::HttpClient &client = platform::HttpClient::instance();
    for (auto [request, name] : {std::pair{big, "big"}, std::pair{small, "small"}}) {
        platform::HttpTransfer *t = client.send(request);
        connect(t, &platform::HttpTransfer::finished, this, [&reports, name = QString(name)] { reports << name; });
    }
    QTRY_COMPARE(client.unreportedCount(), 2); // both exchanges have ended, neither has reported
    QCOMPARE(client.runningCount(), 0);
    QVERIFY(reports.isEmpty());
    gate->release();
    QTRY_COMPARE(reports.size(), 2);
    QCOMPARE(reports, QStringList({"big", "small"}));
}

// Each big reply being prepared holds its text and its parse: while one
// is, those that ended after it wait, then go in the order they ended.
void HostileServer::bigRepliesPreparedOneAtATime()
{
    server.setJson(kLogin, QByteArray(platform::HttpClient::preparedOffThreadFrom, ' ') + "{}");
    auto gate = std::make_shared<QSemaphore>();
    auto started = std::make_shared<QAtomicInt>(0);
    platform::HttpClient &client = platform::HttpClient::instance();
    QStringList prepared, reports;
    for (int i = 0; i < 3; ++i) {
        platform::HttpRequest big;
        big.url = QUrl(server.baseUrl() + kLogin);
        big.preparer = [gate, started](const QByteArray &) {
            started->ref();
            gate->tryAcquire(1, 10000); // held until the test lets it go
            return std::make_shared<const platform::ReplyPreparation>();
        };
        platform::HttpTransfer *t = client.send(big);
        connect(t, &platform::HttpTransfer::finished, this, [&reports, i] { reports << QString::number(i); });
    }
    QTRY_COMPARE(client.unreportedCount(), 3); // every exchange has ended
    QTRY_COMPARE(started->loadAcquire(), 1);
    QVERIFY(!QTest::qWaitFor([&] { return started->loadAcquire() > 1; }, 300));
    gate->release();
    QTRY_COMPARE(reports, QStringList({"0"}));
    QTRY_COMPARE(started->loadAcquire(), 2);
    gate->release(2);
    QTRY_COMPARE(reports.size(), 3);
    QCOMPARE(reports, QStringList({"0", "1", "2"}));
}

// One byte now and then restarts the inactivity clock, never the deadline.
void HostileServer::trickleEndsAtTheDeadline()
{
    NetworkModule::timeoutMs = 1000;
    NetworkModule::deadlineMs = 1500;
    const ScriptedReply reply = ScriptedReply::json(R"({"data":[]})").byteByByte(100);
    server.setReply(kLogin, reply);
    auto owner = std::make_shared<Owner>();
    QElapsedTimer clock;
    clock.start();
    module().postBusinessReqWithParamters(loginFields(), net::Tag::Login, owner);
    QTRY_COMPARE_WITH_TIMEOUT(owner->done(), 1, 10000);
    QCOMPARE(owner->events.last(), QString("error:0"));
    QVERIFY2(clock.elapsed() >= 1450, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(server.bytesSent() > 10);  // it was talking, slowly
    QVERIFY(server.bytesSent() < 100); // and far from done
}

void HostileServer::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");         // "other": the other server; else a Location as is
    QTest::addColumn<QByteArray>("otherMethod"); // what the other server receives; empty: nothing, a failure
    QTest::newRow("307 to another origin fails") << 307 << "other" << QByteArray();
    QTest::newRow("302 to another origin goes on as a GET") << 302 << "other" << QByteArray("GET");
    QTest::newRow("303 to another origin goes on as a GET") << 303 << "other" << QByteArray("GET");
    QTest::newRow("307 to ftp") << 307 << "ftp://127.0.0.1/x" << QByteArray();
    QTest::newRow("302 to a file") << 302 << "file:///etc/passwd" << QByteArray();
}

void HostileServer::redirects()
{
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QByteArray, otherMethod);
    server.setReply(kLogin,
                    target == "other" ? ScriptedReply::redirectTo(status, other, kLogin)
                                      : ScriptedReply::redirect(status, target.toUtf8()));
    other.setJson(kLogin, ordersJson(1));
    auto owner = std::make_shared<Owner>();
    module().postBusinessReqWithParamters(loginFields(), net::Tag::Login, owner);
    QTRY_COMPARE(owner->done(), 1);
    QCOMPARE(server.requestCount(kLogin), 1);
    if (otherMethod.isEmpty()) {
        QCOMPARE(owner->events.last(), QString("error:0"));
        QCOMPARE(other.requests().size(), 0); // the failure is decided before any connection
        return;
    }
    QCOMPARE(owner->events.last(), QString("end:0"));
    const RecordedRequest r = other.lastRequest(kLogin);
    QCOMPARE(r.method, otherMethod);
    QVERIFY(r.body.isEmpty()); // the form, password hash and all, stays behind
}

// What the user sees of each: the login overlay goes, the connection alert comes.
void HostileServer::loginShowsConnectionAlert_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("hangs up after the request") << "close";
    QTest::newRow("gzip bomb") << "bomb";
    QTest::newRow("a byte now and then") << "trickle";
    QTest::newRow("307 to another origin") << "cross";
}

void HostileServer::loginShowsConnectionAlert()
{
    QFETCH(QString, scenario);
    if (scenario == "close") {
        script.set(kLogin, ScriptedReply::closeWithoutAnswer());
    } else if (scenario == "bomb") {
        script.set(kLogin, hostileReply("bomb"));
    } else if (scenario == "trickle") {
        NetworkModule::timeoutMs = 1000;
        NetworkModule::deadlineMs = 1500;
        script.set(kLogin, ScriptedReply::json("{}").byteByByte(100));
    } else {
        script.set(kLogin, ScriptedReply::redirectTo(307, other, kLogin));
        other.setJson(kLogin, R"({"data":[{"isLogin":1,"returnMsg":"","userId":"666","modularName":[]}]})");
    }
    session.start();
    auto l = login();
    QVERIFY(l);
    testsupport::typeInto(l->userNameField, QStringLiteral("student"));
    testsupport::typeInto(l->passwordField, QStringLiteral("pw"));
    testsupport::tap(l->loginButton);
    QTRY_VERIFY(overlay());
    QCOMPARE(overlay()->labelText(), QStringLiteral("正在登录..."));

    QTRY_VERIFY_WITH_TIMEOUT(currentAlert(), 10000);
    QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
    QTRY_VERIFY(!overlay());
    QCOMPARE(session.app->navigationController->topViewController(), l.get());
    QCOMPARE(server.requestCount(kLogin), 1);
    QCOMPARE(other.requests().size(), 0);
}

// 100,000 orders are far past the limit: the list shows the connection
// alert instead of freezing, and asks once per group.
void HostileServer::hugeOrderListShowsConnectionAlert()
{
    script.set(kAll, hostileReply("100,000 orders"));
    auto screen = std::make_shared<StudentRepairViewController>();
    session.showAlone(screen);
    QVERIFY(server.waitForRequests(kAll, 3));
    QTRY_VERIFY_WITH_TIMEOUT(currentAlert(), 20000);
    QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
    QTRY_VERIFY(!testsupport::anyOverlay(screen->view()));
    QTRY_COMPARE(platform::HttpClient::instance().runningCount(), 0);
    QCOMPARE(server.requestCount(kAll), 3);
}

// A reply of a megabyte is logged by its first few KB.
void HostileServer::replyLogLinesAreCut()
{
    const QString text = QString::fromUtf8(ordersJson(3000, QStringLiteral("报修")));
    QVERIFY(text.size() > 500000);
    net::logReceived("recivedLogin", 1, text);
    QCOMPARE(logs.lines.size(), 1);
    QVERIFY(logs.lines.first().size() < 4300);
    QVERIFY(logs.lines.first().startsWith(QStringLiteral("recivedLogin 1 收到数据:") + text.left(1000)));
}

namespace {

struct OnePhoto : platform::PhotoBrowserDataSource {
    QUrl url;
    int numberOfPhotosInPhotoBrowser(platform::PhotoBrowser *) override { return 1; }
    std::optional<platform::Photo> photoAtIndex(platform::PhotoBrowser *, int index) override
    {
        return index == 0 ? std::optional<platform::Photo>(platform::Photo{url}) : std::nullopt;
    }
};

bool roadIdle()
{
    const platform::HttpClient &client = platform::HttpClient::instance();
    return client.runningCount() == 0 && client.waitingCount() == 0 && client.unreportedCount() == 0;
}

} // namespace

// Pictures and voice notes take the same road: each is asked once, ends at
// the deadline however slowly the server talks, and fails a body past its
// bound without holding it; the user sees the placeholder, the failed page,
// or hears nothing.
void HostileServer::downloadsEndBounded_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("scenario");
    for (const char *who : {"image view", "photo browser", "voice note"})
        for (const char *scenario : {"close", "trickle", "bomb", "oversize"})
            QTest::addRow("%s, %s", who, scenario) << QString(who) << QString(scenario);
}

void HostileServer::downloadsEndBounded()
{
    QFETCH(QString, who);
    QFETCH(QString, scenario);
    const bool voice = who == "voice note";
    const QString path = voice ? kNote : kPicture;
    const QUrl url(server.baseUrl() + path);
    const QByteArray png = testsupport::pngOf(Qt::red);
    ScriptedReply reply;
    if (scenario == "close") {
        reply = ScriptedReply::closeWithoutAnswer();
    } else if (scenario == "trickle") {
        platform::Download::timeoutMs = 1000;
        platform::Download::deadlineMs = 1500;
        reply = ScriptedReply::text(200, "image/png", png).byteByByte(100);
    } else {
        reply = hostileReply(scenario == "bomb" ? "bomb" : "plain past the limit");
    }
    script.set(path, reply);
    const bool measured = scenario == "bomb" && resetPeakMemory();
    const qint64 before = statusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    qint64 sentBefore = 0; // the answers that came before the download

    testsupport::FakeAudio audio;
    std::unique_ptr<platform::AsyncImageView> view;
    std::shared_ptr<platform::PhotoBrowser> browser;
    auto photo = std::make_shared<OnePhoto>();
    QPixmap placeholder(20, 20);
    placeholder.fill(Qt::green);
    if (who == "image view") {
        view = std::make_unique<platform::AsyncImageView>();
        view->resize(20, 20);
        view->setPlaceholder(placeholder);
        QSignalSpy failed(view.get(), &platform::AsyncImageView::loadFailed);
        view->setImageURL(url);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY(!view->isLoading());
        QCOMPARE(view->grab().toImage().pixelColor(10, 10), QColor(Qt::green));
    } else if (who == "photo browser") {
        photo->url = url;
        browser = std::make_shared<platform::PhotoBrowser>(photo);
        QSignalSpy failed(browser.get(), &platform::PhotoBrowser::pictureFailed);
        session.showAlone(browser);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY(!browser->isShowingPicture(0));
    } else {
        const QJsonArray records{QJsonObject{{"userId", "2002"}, {"type", "2"}, {"content", url.toString()}}};
        script.set(kThread, testsupport::dataPage(records));
        auto screen = std::make_shared<FeedBackViewController>();
        screen->repairFormId = QStringLiteral("77");
        session.showAlone(screen);
        QTRY_VERIFY(screen->tableView->cellForRowAt(0));
        clock.restart();
        sentBefore = server.bytesSent();
        testsupport::tap(screen->tableView->cellForRowAt(0)->findChild<platform::ImageBarButton *>());
        QVERIFY(server.waitForRequest(kNote));
        QTRY_VERIFY_WITH_TIMEOUT(roadIdle(), 10000);
        QVERIFY(audio.played.isEmpty());
        QVERIFY(!screen->recordAudio()->isPlaying());
    }

    QCOMPARE(server.requestCount(path), 1);
    if (scenario == "close") {
        // A resend would be on its way before the failure; one sent after it
        // and received proves none is.
        platform::Download marker = platform::Download::get(QUrl(server.baseUrl() + kMarker), {});
        QVERIFY(server.waitForRequest(kMarker));
        QCOMPARE(server.requestCount(path), 1);
    } else if (scenario == "trickle") {
        QVERIFY2(clock.elapsed() >= 1450, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(server.bytesSent() - sentBefore > 10);         // it was talking, slowly
        QVERIFY(server.bytesSent() - sentBefore < png.size()); // and far from done
    } else if (measured) {
        const qint64 growthMb = (statusKb("VmHWM") - before) / 1024;
        QVERIFY2(growthMb < 64, qPrintable(QStringLiteral("peak grew by %1 MB").arg(growthMb)));
    }
}

// A view that is gone or shows another picture gives up its place among the
// four transfers at once: stalled pictures hold up no later one.
void HostileServer::goneViewsFreeTheirPlaces()
{
    platform::Download::timeoutMs = 60000; // only the views' going may end them
    const QString stalled = QStringLiteral("/upload/pic/stalled.png");
    server.setReply(stalled, ScriptedReply::silence());
    server.setReply(kPicture, ScriptedReply::text(200, "image/png", testsupport::pngOf(Qt::red)));
    std::vector<std::unique_ptr<platform::AsyncImageView>> views;
    for (int i = 0; i < 6; ++i) {
        views.push_back(std::make_unique<platform::AsyncImageView>());
        views.back()->setImageURL(QUrl(server.baseUrl() + stalled + "?" + QString::number(i)));
    }
    QVERIFY(server.waitForRequests(stalled, 4));
    QCOMPARE(platform::HttpClient::instance().waitingCount(), 2);
    for (int i = 0; i < 3; ++i)
        views.pop_back();                                     // three gone, the two waiting first
    views[0]->setImageURL(QUrl());                            // one shows nothing
    views[1]->setImageURL(QUrl(server.baseUrl() + kPicture)); // one another picture
    QSignalSpy loaded(views[1].get(), &platform::AsyncImageView::imageLoaded);
    QTRY_COMPARE(loaded.size(), 1);
    // Only the one stalled view left still waits; the queued ones went with their views.
    QCOMPARE(platform::HttpClient::instance().runningCount(), 1);
    QCOMPARE(platform::HttpClient::instance().waitingCount(), 0);
    views.clear();
    QTRY_VERIFY(roadIdle());
}

QTEST_MAIN(HostileServer)
#include "tst_hostile_server.moc"
