// 1,000 login-form posts through NetworkModule to the loopback TestServer,
// beside 1,000 of the same exchanges made by the curl binary. The server runs
// in its own thread so that it does not share the client's event loop; the
// client side runs one at a time (the argument 1) or with four in flight (4,
// the HTTP client's limit; curl gets --parallel-max 4).
//
// BM_LargeReply reads one big list reply (the argument in MB: 15 is read and
// parsed, 50 ends at the reply limit) and reports the longest the event
// loop went without turning meanwhile: what a tap would wait.
#include "BenchMain.h"
#include "net/Edition.h"
#include "net/NetworkModule.h"
#include "net/Reply.h"
#include "platform/core/Log.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int postsPerRun = 1000;
const QString loginPath = QStringLiteral("/userLogin/login.action");

const net::Fields loginFields{
    {"userName", "student"}, {"password", "14e1b600b1fd579f47433b88e8d85291"}, {"appFlag", "qzsu"}};

QThread *serverThread;
QObject *serverContext; // lives in serverThread
testsupport::TestServer *server;
QString baseUrl; // read once, on the main thread

int serverRequestCount()
{
    int count = 0;
    QMetaObject::invokeMethod(
        serverContext, [&] { count = server->requestCount(loginPath); }, Qt::BlockingQueuedConnection);
    return count;
}

// Counts the ends; with `chained` it posts the next one from each end.
class Poster : public net::NetworkModuleDelegate, public std::enable_shared_from_this<Poster> {
public:
    QEventLoop loop;
    int posted = 0, ended = 0, failed = 0;
    bool chained = false;

    void post()
    {
        ++posted;
        net::NetworkModule::sharedNetworkModule().postBusinessReqWithParamters(loginFields, net::Tag::Login,
                                                                               shared_from_this());
    }
    void beginPost(net::Tag) override {}
    void endPost(const QString &, net::Tag) override { next(); }
    void errorPost(const QString &, net::Tag) override
    {
        ++failed;
        next();
    }

private:
    void next()
    {
        if (++ended == postsPerRun)
            loop.quit();
        else if (chained && posted < postsPerRun)
            post();
    }
};

void reportRates(benchmark::State &state)
{
    const double requests = double(state.iterations()) * postsPerRun;
    state.SetItemsProcessed(int64_t(requests));
    // Seconds per request, printed with its SI prefix (e.g. "450us").
    state.counters["time_per_request"] =
        benchmark::Counter(requests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NetworkModule(benchmark::State &state)
{
    const bool oneAtATime = state.range(0) == 1;
    const int before = serverRequestCount();
    int failures = 0;
    for (auto _ : state) {
        auto poster = std::make_shared<Poster>();
        poster->chained = oneAtATime;
        for (int i = 0; i < (oneAtATime ? 1 : postsPerRun); ++i)
            poster->post();
        poster->loop.exec();
        failures += poster->failed;
    }
    if (failures > 0 || serverRequestCount() - before != int(state.iterations()) * postsPerRun)
        state.SkipWithError("some requests failed");
    reportRates(state);
}

void BM_Curl(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty()) {
        state.SkipWithError("curl not found");
        return;
    }
    // One config file names the 1,000 transfers; the options apply to all.
    QTemporaryFile config;
    config.open();
    const QByteArray url = (baseUrl + loginPath).toUtf8();
    for (int i = 0; i < postsPerRun; ++i)
        config.write("url = \"" + url + "\"\noutput = \"/dev/null\"\n");
    config.flush();
    QStringList args{"-s",       "-S",
                     "--config", config.fileName(),
                     "-H",       "Connection: close",
                     "-H",       "Accept-Encoding: gzip",
                     "-d",       QString::fromUtf8(platform::HttpClient::formBody(loginFields))};
    if (state.range(0) > 1)
        args << "--parallel"
             << "--parallel-max" << QString::number(state.range(0));

    const int before = serverRequestCount();
    bool ok = true;
    for (auto _ : state) {
        QProcess process;
        process.start(curl, args);
        ok = process.waitForFinished(-1) && process.exitCode() == 0 && ok;
    }
    if (!ok || serverRequestCount() - before != int(state.iterations()) * postsPerRun)
        state.SkipWithError("curl failed");
    reportRates(state);
}

const QString listPath = QStringLiteral("/repairFormList/findAllRepairByStudent.action");

class ListOwner : public net::NetworkModuleDelegate {
public:
    QEventLoop loop;
    bool ok = false;
    void beginPost(net::Tag) override {}
    void endPost(const QString &text, net::Tag) override
    {
        ok = !net::Reply(text).dataList().isEmpty();
        loop.quit();
    }
    void errorPost(const QString &, net::Tag) override { loop.quit(); }
};

void BM_LargeReply(benchmark::State &state)
{
    const qsizetype megabytes = state.range(0);
    QByteArray order = R"({"repairFormId":1,"formType":"1","status":"1","itemPname":"水电","itemName":"灯管",)"
                       R"("roomName":"1号楼1203","startTime":"2014-03-01 10:00","repairmanName":"李师傅"},)";
    QByteArray json = "{\"data\":[" + order.repeated(megabytes * 1024 * 1024 / order.size());
    json.chop(1);
    json += "]}";
    QMetaObject::invokeMethod(
        serverContext, [&] { server->setJson(listPath, json); }, Qt::BlockingQueuedConnection);

    double worstMs = 0;
    bool expected = true;
    for (auto _ : state) {
        auto owner = std::make_shared<ListOwner>();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        ticker.start(1);
        sinceTick.start();
        net::NetworkModule::sharedNetworkModule().postBusinessReqWithParamters(
            {{"group", "1"}}, net::Tag::AllKindsPageNotAccepted, owner);
        owner->loop.exec();
        ticker.stop();
        worstMs = std::max(worstMs, longest / 1e6);
        expected = expected && owner->ok == (json.size() <= platform::HttpClient::maxReplyBytes);
    }
    if (!expected)
        state.SkipWithError("unexpected outcome");
    state.counters["longest_stall_ms"] = worstMs;
}

BENCHMARK(BM_LargeReply)->ArgName("MB")->Arg(15)->Arg(50)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkModule)
    ->ArgName("inflight")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl)->ArgName("inflight")->Arg(1)->Arg(4)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::discardLog();

    serverThread = new QThread;
    serverContext = new QObject;
    serverContext->moveToThread(serverThread);
    serverThread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        serverContext,
        [&] {
            server = new testsupport::TestServer;
            server->setJson(loginPath, R"({"data":[{"isLogin":1,"returnMsg":"","userId":"1001","realName":"张三"}]})");
            listening = server->listen();
            baseUrl = server->baseUrl();
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;
    net::Edition::current().setServerBaseURL(baseUrl);

    bench::runBenchmarks(argc, argv);

    QMetaObject::invokeMethod(
        serverContext, [] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread->quit();
    serverThread->wait();
    return 0;
}
