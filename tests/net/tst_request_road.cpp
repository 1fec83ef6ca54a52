// The request road end to end: NetworkModule -> HttpClient -> a real loopback
// server, checking what reaches the wire and what reaches the owner.
#include "net/Edition.h"
#include "net/NetworkModule.h"
#include "net/Reply.h"
#include "net/URLUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/RecordingOwner.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using net::Edition;
using net::Fields;
using net::NetworkModule;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using testsupport::TestServer;

// Makes ScriptedReply storable in a QVariant, which the "reply" column of replyText_data and its
// QFETCH depend on. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Spelled out here and in the form table: that a tag reaches its path on
// the wire is part of what these tests check.
const char *const loginPath = "/userLogin/login.action";

// Records every callback as "begin:TAG", "end:TAG" or "error:TAG".
using Owner = testsupport::RecordingOwner;

NetworkModule &module()
{
    return NetworkModule::sharedNetworkModule();
}

// The order of the three pairs matters: the "login" row of wireFormat_data spells out the body
// they produce, so a change here must be made there too.
Fields loginFields()
{
    return {{"userName", "student"}, {"password", "14285bca89f1ad3426e0b3ffcfd88b2a"}, {"appFlag", "qzsu"}};
}

} // namespace

// One server and one shared NetworkModule serve the whole run. The module keeps a request for each
// tag between tests, and most tests reuse tag 0, so a test starts with whatever the last post on
// that tag left behind; init() resets the server, the base URL and the time-out, but not the
// module.
class RequestRoad : public QObject {
    Q_OBJECT
    TestServer server;

    // Takes a plain int so that data rows can also send numbers such as 85 and -1 through
    // tagFromInt.
    void post(int tag, const Fields &fields, const std::shared_ptr<Owner> &owner)
    {
        module().postBusinessReqWithParamters(fields, net::tagFromInt(tag), owner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.listen());
        Edition::current().setServerBaseURL(server.baseUrl());
        // Removes the delay before the activity indicator goes off, which atMostFourAtOnce waits
        // for at its end.
        platform::Application::indicatorOffDelayMs = 0;
    }
    // Qt Test calls this before every test function and again before every data row. A check that
    // fails returns from its test at once, so a changed base URL or time-out is put back here, not
    // at the end of the test that changed it.
    void init()
    {
        server.clear();
        Edition::current().setServerBaseURL(server.baseUrl());
        NetworkModule::timeoutMs = 5000;
    }

    // Qt Test runs the slots in the order they are declared. This one has to stay first, because a
    // library that any earlier request had loaded would already be mapped.
    void theRoadLoadsForTheFirstRequest();
    void wireFormat_data();
    void wireFormat();
    void userAgent_data();
    void userAgent();
    void cookiesGoBack();
    void replyText_data();
    void replyText();
    void transportFailure_data();
    void transportFailure();
    void defaultTimeoutIsFiveSeconds();
    void activityResetsTheTimeout();
    void eachTransferKeepsItsOwnTimeout();
    void redirects_data();
    void redirects();
    void callbackOrderAndResult();
    void noOwnerNoCallbacks();
    void ownerHeldUntilNextPost();
    void overlappingPostsReportToLatestOwner();
    void atMostFourAtOnce();
    void xmlPost();
};

// First, before any request: the program runs without libcurl and the
// cookie jar (and all they link) until it has something to send.
void RequestRoad::theRoadLoadsForTheFirstRequest()
{
    // Linux lists the path of each mapped library in this file, so a substring search tells
    // whether one is loaded. A file that can't be opened counts as "not mapped"; the positive
    // checks after the post would then fail, so the two negative ones can't pass unnoticed for
    // that reason.
    const auto mapped = [](const char *library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    QVERIFY(!mapped("/libcurl.so"));
    QVERIFY(!mapped("libtarvex_cookies.so"));
    server.setJson(loginPath, "{}");
    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    // Checked before the event loop runs again: both libraries are loaded inside the post call
    // itself, not when the reply comes.
    QVERIFY(mapped("/libcurl.so"));
    QVERIFY(mapped("libtarvex_cookies.so"));
    QTRY_COMPARE(owner->ends(), 1);
    QCOMPARE(server.requestCount(loginPath), 1);
}

void RequestRoad::wireFormat_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("file"); // null: no file part
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // Both content types are compared as whole strings, so letter case, spacing and the order of
    // the parameters count.
    const QByteArray form = "application/x-www-form-urlencoded; charset=utf-8";
    // The boundary is a fixed string, which is what lets the multipart bodies below be compared
    // byte for byte. In a body it has two dashes in front, and two more behind it at the very end.
    const QByteArray multipart = "multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY";

    QTest::newRow("login") << 0 << loginFields() << QByteArray() << loginPath << form
                           << QByteArray("userName=student&password=14285bca89f1ad3426e0b3ffcfd88b2a&appFlag=qzsu");
    // Names are escaped as well as values, byte by byte in UTF-8: 报 is E6 8A A5 and becomes
    // %E6%8A%A5. A space becomes %20, not a plus sign, and the tilde is escaped to %7E, while
    // letters, digits, dash, dot and underscore pass unchanged.
    QTest::newRow("chinese and reserved characters")
        << 17
        << Fields{{"content", "报修 a"}, {"k:/?#[]@", "!$&'()*+,;="}, {"q", "\"<>%{}|\\^~`"}, {"plain", "aZ09-._"}}
        << QByteArray() << "/feedback/saveFeedBack.action" << form
        << QByteArray("content=%E6%8A%A5%E4%BF%AE%20a&k%3A%2F%3F%23%5B%5D%40=%21%24%26%27%28%29%2A%2B%2C%3B%3D"
                      "&q=%22%3C%3E%25%7B%7D%7C%5C%5E%7E%60&plain=aZ09-._");
    // "z" stands before "a", so sorting the fields would break this row. An empty value keeps its
    // equals sign, and a newline goes out as %0A with no carriage return added.
    QTest::newRow("control characters, empty value, order kept")
        << 43 << Fields{{"z", "a\nb\t\x7f"}, {"a", ""}} << QByteArray() << "/suggestion/suggestion.action" << form
        << QByteArray("z=a%0Ab%09%7F&a=");
    // An empty body column also tells wireFormat to expect GET and no Content-Length.
    QTest::newRow("no fields: GET without body")
        << 82 << Fields{} << QByteArray() << "/onPicture/findOnePicture.action" << QByteArray() << QByteArray();
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // The upload has to carry all 8 bytes.
    const QByteArray jpeg("\xff\xd8JPEG\0\x01", 8);
    // The fields come first and the file part last. The final boundary is followed by one more
    // line break, which counts towards Content-Length.
    QTest::newRow("photo upload") << 9 << Fields{{"formId", "12"}} << jpeg << "/UploadServlet" << multipart
                                  << QByteArray(
                                         "--0xKhTmLbOuNdArY\r\n"
                                         "Content-Disposition: form-data; name=\"formId\"\r\n\r\n12"
                                         "\r\n--0xKhTmLbOuNdArY\r\n"
                                         "Content-Disposition: form-data; name=\"file\"; filename=\"image.jpg\"\r\n"
                                         "Content-Type: image/jpg\r\n\r\n") +
            jpeg + "\r\n--0xKhTmLbOuNdArY--\r\n";
    // The file part has the same name, file name and type as for a photo, although the bytes are
    // sound: these headers don't depend on what is uploaded.
    QTest::newRow("voice upload")
        << 78 << Fields{{"repairFormId", "7"}, {"userId", "1001"}, {"second", "3"}} << QByteArray("#!AMR\n\x3c")
        << "/UploadRadioServlet" << multipart
        << QByteArray("--0xKhTmLbOuNdArY\r\n"
                      "Content-Disposition: form-data; name=\"repairFormId\"\r\n\r\n7\r\n--0xKhTmLbOuNdArY\r\n"
                      "Content-Disposition: form-data; name=\"userId\"\r\n\r\n1001\r\n--0xKhTmLbOuNdArY\r\n"
                      "Content-Disposition: form-data; name=\"second\"\r\n\r\n3\r\n--0xKhTmLbOuNdArY\r\n"
                      "Content-Disposition: form-data; name=\"file\"; filename=\"image.jpg\"\r\n"
                      "Content-Type: image/jpg\r\n\r\n#!AMR\n\x3c\r\n--0xKhTmLbOuNdArY--\r\n");
}

void RequestRoad::wireFormat()
{
    QFETCH(int, tag);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, file);
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    server.setJson(path, R"({"success":true})");
    auto owner = std::make_shared<Owner>();
    // Tests for null, not for empty: the rows without a file hold a default QByteArray, and that
    // alone picks the call without a file.
    if (file.isNull())
        module().postBusinessReqWithParamters(fields, net::tagFromInt(tag), owner);
    else
        module().postBusinessReqWithParamtersAndFile(fields, file, net::tagFromInt(tag), owner);
    QTRY_COMPARE(owner->ends(), 1);

    // Counts the requests on all paths, so a second one sent to some other address would also fail
    // the test.
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest r = server.lastRequest(path);
    QVERIFY(r.isValid());
    QCOMPARE(r.method, body.isEmpty() ? QByteArray("GET") : QByteArray("POST"));
    // Fields travel in the body and must not turn up in the URL.
    QCOMPARE(r.query, QString());
    QCOMPARE(r.body, body);
    QCOMPARE(r.header("Content-Type"), contentType);
    // The header has to be absent when there is no body, not merely zero. When present, it counts
    // bytes, not characters.
    QCOMPARE(r.hasHeader("Content-Length"), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
    // Only gzip is offered, and the connection is not kept for a further request.
    QCOMPARE(r.header("Accept-Encoding"), QByteArray("gzip"));
    QCOMPARE(r.header("Connection").toLower(), QByteArray("close"));
    QCOMPARE(r.header("User-Agent"), platform::HttpClient::userAgent());
    // The server's own parser reads back what was sent.
    QCOMPARE(r.formFields(), fields);
    QCOMPARE(r.fileData(), file);
}

void RequestRoad::userAgent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QByteArray>("expected");
    // The expected strings show the rule: name, version, then "rv:" and the build only if the
    // build is set and differs from the version.
    QTest::newRow("same version and build") << "Tarvex"
                                            << "2.0"
                                            << "2.0" << QByteArray("Tarvex 2.0 (iPhone; iPhone OS 7.0; zh_CN)");
    QTest::newRow("build differs") << "Tarvex"
                                   << "2.0"
                                   << "205" << QByteArray("Tarvex 2.0 rv:205 (iPhone; iPhone OS 7.0; zh_CN)");
    // With no version the build takes its place, so 205 appears once and no "rv:" part follows.
    QTest::newRow("no short version") << "Tarvex"
                                      << ""
                                      << "205" << QByteArray("Tarvex 205 (iPhone; iPhone OS 7.0; zh_CN)");
    // The name goes into the header as raw UTF-8 bytes, with no escaping. The empty build adds no
    // "rv:" part.
    QTest::newRow("name as UTF-8 bytes") << "报修"
                                         << "2.0"
                                         << ""
                                         << QByteArray("\xe6\x8a\xa5\xe4\xbf\xae 2.0 (iPhone; iPhone OS 7.0; zh_CN)");
}

void RequestRoad::userAgent()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QByteArray, expected);
    // The bundle is shared by the whole program, and wireFormat-style checks read it through the
    // user agent, so the old value is kept and put back.
    const platform::Bundle saved = platform::Bundle::current();
    platform::Bundle::current() = {name, version, build};
    // A default Device supplies the part in brackets that all four expected strings share.
    platform::Device::current() = platform::Device();

    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    // No reply is scripted for this path here, so the test waits for done(), which counts errors
    // as well as ends. Only the header that reached the server matters.
    QTRY_COMPARE(owner->done(), 1);
    platform::Bundle::current() = saved;
    QCOMPARE(server.lastRequest(loginPath).header("User-Agent"), expected);
}

void RequestRoad::cookiesGoBack()
{
    // The cookie's path is the prefix of the base URL, so it covers both requests of this test.
    // The paths given to the test server leave that prefix out.
    server.setReply(loginPath, ScriptedReply::json("{}").withCookie("JSESSIONID=abc123; Path=/RepairServer"));
    server.setJson(testsupport::pathOf(net::Tag::OrderDetail), "{}");
    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    QTRY_COMPARE(owner->ends(), 1);
    // The cookie may come only from the reply to this request, so the request itself must not
    // carry it yet.
    QVERIFY(!server.lastRequest(loginPath).header("Cookie").contains("JSESSIONID"));
    post(13, {{"repairFormId", "5"}}, owner);
    QTRY_COMPARE(owner->ends(), 2);
    // Only the name and value go back; the Path attribute stays with the client.
    QCOMPARE(server.lastRequest(testsupport::pathOf(net::Tag::OrderDetail)).header("Cookie"),
             QByteArray("JSESSIONID=abc123"));
}

void RequestRoad::replyText_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("text");
    const QByteArray json = R"({"data":[{"realName":"张三"}],"success":true})";
    QTest::newRow("plain") << ScriptedReply::json(json) << QString::fromUtf8(json);
    QTest::newRow("gzip arrives plain") << ScriptedReply::json(json).compressed() << QString::fromUtf8(json);
    // An HTTP error status is still a reply: the owner gets "end" with the page as text, not
    // "error".
    QTest::newRow("500 page reaches the owner") << ScriptedReply::html("<html><body>Internal Error</body></html>", 500)
                                                << QString("<html><body>Internal Error</body></html>");
    QTest::newRow("404 too") << ScriptedReply::html("missing", 404) << QString("missing");
    // The bytes FF and FE can't occur in UTF-8. The request still ends normally, but the text is a
    // null QString, unlike the next row, where an empty body gives an empty, non-null one.
    QTest::newRow("not UTF-8: no text") << ScriptedReply::json("{\"a\":\"\xff\xfe\"}") << QString();
    QTest::newRow("empty body: empty text") << ScriptedReply::json("") << QString("");
}

void RequestRoad::replyText()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, text);
    server.setReply(loginPath, reply);
    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    QTRY_COMPARE(owner->done(), 1);
    QCOMPARE(owner->events, QStringList({"begin:0", "end:0"}));
    QCOMPARE(owner->texts.first(), text);
    // QCOMPARE treats a null and an empty QString as equal, so this second check is what separates
    // "no text" from "empty text".
    QCOMPARE(owner->texts.first().isNull(), text.isNull());
    // The module keeps the same text under the tag, where it can be read after the callback.
    QCOMPARE(module().requestForTag(net::tagFromInt(0))->result(), text);
}

void RequestRoad::transportFailure_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("tag");
    QTest::newRow("dead port") << "dead" << 0;
    QTest::newRow("silent server") << "silent" << 0;
    QTest::newRow("damaged gzip") << "badgzip" << 0;
    // In the last two rows the scenario is empty and the server is left alone: the tag by itself
    // makes the request fail.
    QTest::newRow("tag 85") << "" << 85;
    QTest::newRow("tag -1") << "" << -1;
}

void RequestRoad::transportFailure()
{
    QFETCH(QString, scenario);
    QFETCH(int, tag);
    if (scenario == "dead") {
        // Listening without naming a port makes the system pick a free one. Once the socket is
        // closed nothing answers on that port, so the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Edition::current().setServerBaseURL(QStringLiteral("http://127.0.0.1:%1/RepairServer").arg(port));
    } else if (scenario == "silent") {
        // Short, so that this row doesn't wait the usual five seconds. init() restores the value
        // for the next row.
        NetworkModule::timeoutMs = 300;
        server.setReply(loginPath, ScriptedReply::silence());
    } else if (scenario == "badgzip") {
        // The reply arrives whole, but its header promises gzip and the bytes aren't. Failing to
        // decode is reported like a failed connection.
        server.setReply(loginPath, ScriptedReply::json("not gzip").withHeader("Content-Encoding", "gzip"));
    }

    auto owner = std::make_shared<Owner>();
    post(tag, loginFields(), owner);
    // Reported later, never from inside the post call.
    QCOMPARE(owner->events, QStringList{QStringLiteral("begin:%1").arg(tag)});
    QTRY_COMPARE(owner->done(), 1);
    QCOMPARE(owner->events, QStringList({QStringLiteral("begin:%1").arg(tag), QStringLiteral("error:%1").arg(tag)}));
    // On an error the recorded text is the message, and it must say something.
    QVERIFY(!owner->texts.first().isEmpty());
    // A failed request stays at Sent; Finished is reached only with a reply.
    QCOMPARE(module().requestForTag(net::tagFromInt(tag))->postStatus, int(net::PostRequest::Sent));
    // Earlier tests left a result under tag 0, so this also shows that a new post doesn't keep the
    // old text.
    QVERIFY(module().requestForTag(net::tagFromInt(tag))->result().isNull());
}

void RequestRoad::defaultTimeoutIsFiveSeconds()
{
    QCOMPARE(NetworkModule::timeoutMs, 5000);
    server.setReply(loginPath, ScriptedReply::silence());
    auto owner = std::make_shared<Owner>();
    QElapsedTimer clock;
    clock.start();
    post(0, loginFields(), owner);
    // The usual limit of QTRY_COMPARE is itself five seconds, too short to see this error arrive,
    // so the wait is extended to nine.
    QTRY_COMPARE_WITH_TIMEOUT(owner->errors(), 1, 9000);
    // The 100 ms of slack allow for timer rounding. Together with the wait above, the error has to
    // come between 4.9 and about 9 seconds.
    QVERIFY2(clock.elapsed() >= 4900, qPrintable(QString::number(clock.elapsed())));
}

// The time-out counts silence, not the whole transfer.
void RequestRoad::activityResetsTheTimeout()
{
    NetworkModule::timeoutMs = 400;
    server.setReply(loginPath, ScriptedReply::json(QByteArray(4000, 'x')).trickled(250));
    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    QTRY_COMPARE_WITH_TIMEOUT(owner->done(), 1, 5000);
    // Under a limit of 400 ms the slow reply must still finish as "end", with all 4000 characters,
    // and not be cut off with an error.
    QCOMPARE(owner->events.last(), QString("end:0"));
    QCOMPARE(owner->texts.last().size(), 4000);
}

// The client watches every transfer's silence with one clock: a short
// time-out that starts after a long one still ends first, and the long one
// still ends, at its own time.
void RequestRoad::eachTransferKeepsItsOwnTimeout()
{
    server.setReply(loginPath, ScriptedReply::silence());
    // Goes to the client directly because there each request carries its own time-out, while
    // NetworkModule has one value for all.
    platform::HttpClient &client = platform::HttpClient::instance();
    QStringList ends;
    QElapsedTimer clock;
    clock.start();
    qint64 longEndedAt = -1;
    // The long one is sent first on purpose: a clock set for the first transfer only would let the
    // short one run on to 1500 ms.
    for (const auto &[name, timeoutMs] : {std::pair{"long", 1500}, std::pair{"short", 300}}) {
        platform::HttpRequest request;
        request.url = QUrl(server.baseUrl() + loginPath);
        request.timeoutMs = timeoutMs;
        platform::HttpTransfer *t = client.send(request);
        // The name is copied into the lambda, as the loop variable is gone by the time the signal
        // comes. The list, the clock and the end time are captured by reference and outlive the
        // waits below.
        connect(t, &platform::HttpTransfer::failed, this, [&, name = QString(name)] {
            ends << name;
            if (name == "long")
                longEndedAt = clock.elapsed();
        });
    }
    QTRY_COMPARE(ends, QStringList{"short"});
    // The end of the short transfer must leave the long one running.
    QCOMPARE(client.runningCount(), 1);
    QTRY_COMPARE(ends, QStringList({"short", "long"}));
    // Allows 50 ms of slack on 1500. An earlier end would mean that the short time-out had been
    // applied to both.
    QVERIFY2(longEndedAt >= 1450, qPrintable(QString::number(longEndedAt)));
}

void RequestRoad::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("hops");
    QTest::addColumn<QByteArray>("finalMethod"); // empty: the request fails
    // After 301, 302 or 303 the POST turns into a GET without a body; a 307 repeats method and
    // body at each step.
    QTest::newRow("301 -> GET") << 301 << 1 << QByteArray("GET");
    QTest::newRow("302 -> GET") << 302 << 1 << QByteArray("GET");
    QTest::newRow("303 -> GET") << 303 << 1 << QByteArray("GET");
    QTest::newRow("307 repeats the POST") << 307 << 1 << QByteArray("POST");
    QTest::newRow("five redirects are followed") << 302 << 5 << QByteArray("GET");
    QTest::newRow("five 307s") << 307 << 5 << QByteArray("POST");
    // Same chain as the row of five, one step longer: the limit lies between five and six
    // redirects.
    QTest::newRow("the sixth fails") << 302 << 6 << QByteArray();
}

void RequestRoad::redirects()
{
    QFETCH(int, status);
    QFETCH(int, hops);
    QFETCH(QByteArray, finalMethod);
    // login.action -> /hop1 -> ... -> /hopN, which answers.
    server.setReply(loginPath, ScriptedReply::redirect(status, "/RepairServer/hop1"));
    // With hops = 5 the loop links hop1 to hop2 and so on up to hop4 to hop5, which with the first
    // redirect from login.action makes five. With hops = 1 it doesn't run at all. The targets
    // carry the /RepairServer prefix, as the client needs the full path; the scripted paths don't.
    for (int i = 1; i < hops; ++i)
        server.setReply(QStringLiteral("/hop%1").arg(i),
                        ScriptedReply::redirect(status, QStringLiteral("/RepairServer/hop%1").arg(i + 1).toUtf8()));
    const QString last = QStringLiteral("/hop%1").arg(hops);
    server.setJson(last, R"({"success":true})");

    auto owner = std::make_shared<Owner>();
    post(0, loginFields(), owner);
    QTRY_COMPARE(owner->done(), 1);
    if (finalMethod.isEmpty()) {
        QCOMPARE(owner->events.last(), QString("error:0"));
        // The client must stop before the last address, not fetch it and then report an error.
        QCOMPARE(server.requestCount(last), 0);
        return;
    }
    QCOMPARE(owner->events.last(), QString("end:0"));
    QCOMPARE(owner->texts.last(), QString(R"({"success":true})"));
    const RecordedRequest r = server.lastRequest(last);
    QCOMPARE(r.method, finalMethod);
    if (finalMethod == "GET") {
        // The content type has to go along with the body, or the GET would describe data it
        // doesn't carry.
        QVERIFY(r.body.isEmpty());
        QVERIFY(!r.hasHeader("Content-Type"));
    } else {
        // Compared with the first request as the server received it, so the repeat must match byte
        // for byte.
        QCOMPARE(r.body, server.lastRequest(loginPath).body);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    }
}

void RequestRoad::callbackOrderAndResult()
{
    // The delay leaves time to look at the request while it is still under way.
    server.setReply(loginPath, ScriptedReply::json(R"({"data":[]})").withDelay(100));
    auto owner = std::make_shared<Owner>();
    int statusAtEnd = -1;
    QString resultAtEnd;
    // Reads the module from inside the callback. This fixes the order: status and result are
    // already in place when the owner hears the end, so an owner may fetch the result from the
    // module there.
    owner->onEnd = [&](const QString &) {
        statusAtEnd = module().requestForTag(net::tagFromInt(0))->postStatus;
        resultAtEnd = module().requestForTag(net::tagFromInt(0))->result();
    };
    testsupport::LogRecorder log;
    post(0, loginFields(), owner);
    // The whole list is compared, so the post writes exactly one line, and does so before it
    // returns.
    QCOMPARE(log.lines, QStringList{"NetworkModule::postBusinessReqWithParamters:" + server.baseUrl() + loginPath});
    QCOMPARE(owner->events, QStringList{"begin:0"});
    const net::PostRequest *request = module().requestForTag(net::tagFromInt(0));
    QCOMPARE(request->postStatus, int(net::PostRequest::Sent));
    // Until the reply comes the result is null, not the text left by an earlier request on this
    // tag.
    QVERIFY(request->result().isNull());
    QCOMPARE(request->url, server.baseUrl() + loginPath);
    QCOMPARE(request->businessTag, net::Tag::Login);
    QTRY_COMPARE(owner->done(), 1);
    QCOMPARE(owner->events, QStringList({"begin:0", "end:0"}));
    QCOMPARE(statusAtEnd, int(net::PostRequest::Finished));
    QCOMPARE(resultAtEnd, QString(R"({"data":[]})"));
}

void RequestRoad::noOwnerNoCallbacks()
{
    server.setJson(loginPath, "{}");
    module().postBusinessReqWithParamters(loginFields(), net::Tag::Login, nullptr);
    QVERIFY(server.waitForRequest(loginPath));
    // With no owner to count callbacks, the module's own status is the sign that the reply was
    // handled.
    QTRY_COMPARE(module().requestForTag(net::tagFromInt(0))->postStatus, int(net::PostRequest::Finished));
    // Earlier tests gave tag 0 an owner; posting with nullptr replaces it instead of keeping it.
    QVERIFY(!module().requestForTag(net::tagFromInt(0))->owner);
}

// A screen that has gone still hears the end of its last request.
void RequestRoad::ownerHeldUntilNextPost()
{
    server.setReply(loginPath, ScriptedReply::json("{}").withDelay(50));
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    post(0, loginFields(), owner);
    // The plain pointer stays usable after the reset because the module still holds a reference,
    // up to the next post on tag 0. It must not be touched after that post.
    Owner *raw = owner.get();
    owner.reset();
    QVERIFY(!weak.expired());
    QTRY_COMPARE(raw->ends(), 1);
    // The new owner takes the old one's place inside the call, so the old one is released at once,
    // without waiting for the second reply.
    post(0, loginFields(), std::make_shared<Owner>());
    QVERIFY(weak.expired());
}

void RequestRoad::overlappingPostsReportToLatestOwner()
{
    // Three photos on tag 9 at once: three transfers, three callbacks.
    server.setReply(testsupport::pathOf(net::Tag::UploadPhoto),
                    ScriptedReply::json(R"({"success":true})").withDelay(100));
    auto uploader = std::make_shared<Owner>();
    // All three posts are made before the event loop runs, so the three begins come before the
    // first end. Each upload has different bytes.
    for (int i = 0; i < 3; ++i)
        module().postBusinessReqWithParamtersAndFile({{"formId", "1"}}, QByteArray(10, char(i)), net::Tag::UploadPhoto,
                                                     uploader);
    QTRY_COMPARE(uploader->done(), 3);
    QCOMPARE(uploader->events, QStringList({"begin:9", "begin:9", "begin:9", "end:9", "end:9", "end:9"}));
    QCOMPARE(server.requestCount(testsupport::pathOf(net::Tag::UploadPhoto)), 3);

    // Two screens on tag 17: only the one that posted last hears.
    server.setReply(testsupport::pathOf(net::Tag::SaveFeedback), ScriptedReply::json("{}").withDelay(100));
    auto first = std::make_shared<Owner>();
    auto second = std::make_shared<Owner>();
    post(17, {{"content", "a"}}, first);
    post(17, {{"content", "b"}}, second);
    // The second owner receives both replies, including the one to the first owner's post: a reply
    // goes to whoever holds the tag when it arrives, not to whoever sent the request.
    QTRY_COMPARE(second->done(), 2);
    QCOMPARE(second->events, QStringList({"begin:17", "end:17", "end:17"}));
    QCOMPARE(first->events, QStringList{"begin:17"});
}

void RequestRoad::atMostFourAtOnce()
{
    const QString path = testsupport::pathOf(net::Tag::DormitoryPageNotAccepted);
    server.setReply(path, ScriptedReply::json(R"({"data":[]})").withDelay(200));
    auto owner = std::make_shared<Owner>();
    int requestsAtFirstEnd = -1;
    // Notes how many requests the server had seen at the first end and ignores later ends.
    owner->onEnd = [&](const QString &) {
        if (requestsAtFirstEnd < 0)
            requestsAtFirstEnd = server.requestCount(path);
    };
    // Six different tags that share one path. Each sends its own number as "start", so the
    // server's record shows which post arrived when.
    const QList<int> tags{2, 3, 4, 10, 11, 12};
    for (int tag : tags)
        post(tag, {{"start", QString::number(tag)}, {"limit", "10"}}, owner);
    // Read before the event loop runs: of six posts four are started and two wait.
    QCOMPARE(platform::HttpClient::instance().runningCount(), 4);
    QCOMPARE(platform::HttpClient::instance().waitingCount(), 2);
    QVERIFY(platform::Application::instance().networkActivityIndicatorVisible());

    QTRY_COMPARE(owner->ends(), 6);
    QCOMPARE(requestsAtFirstEnd, 4); // the fifth started only after one ended
    // First in, first out: the two that waited went out last, in order.
    const QList<RecordedRequest> sent = server.requests(path);
    // Counting from zero, entries 4 and 5 are the fifth and sixth requests, which must be the last
    // two tags in the list.
    QCOMPARE(sent[4].field("start"), QString("11"));
    QCOMPARE(sent[5].field("start"), QString("12"));
    // The indicator may go off a little after the last callback, so this waits instead of checking
    // once.
    QTRY_VERIFY(!platform::Application::instance().networkActivityIndicatorVisible());
}

void RequestRoad::xmlPost()
{
    server.setJson(loginPath, "{}");
    auto owner = std::make_shared<Owner>();
    // The text goes out as it is, in UTF-8 and without form escaping, to the same address the form
    // post for this tag uses. Only the content type tells them apart.
    module().postBusinessReq("<a>报</a>", net::Tag::Login, owner);
    QTRY_COMPARE(owner->ends(), 1);
    const RecordedRequest r = server.lastRequest(loginPath);
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.header("Content-Type"), QByteArray("text/xml; charset=UTF-8"));
    QCOMPARE(r.body, QString("<a>报</a>").toUtf8());
}

// Runs the tests with a QCoreApplication, so there is an event loop for the network but no need of
// a display. The moc file below is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(RequestRoad)
#include "tst_request_road.moc"
