// The request road against a minimal HTTP server of its own (plain POSIX
// sockets on a thread), beside a bare libcurl multi loop and the curl binary
// making the same exchanges with the same server: each exchange on a fresh
// connection, one at a time (the argument 1) or with four in flight (4, the
// HTTP client's limit).
//
// BM_RoadVsCurl pairs the two (client, bare loop, client, ...) and prints the
// medians of the pairs and their ratio, with the event-loop wake-ups per
// exchange of each: on a loaded machine only a paired ratio means much.
//
// BM_LargeReply reads one big list reply (the argument in MB: 15 is read and
// parsed, 50 ends at the reply limit) and reports the longest the event
// loop went without turning meanwhile: what a tap would wait.
#include "BenchMain.h"
#include "net/Edition.h"
#include "net/NetworkModule.h"
#include "net/Reply.h"
#include "platform/core/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A round's length and the divisor for its figures per exchange. The request counts are checked
// against it too, so the client, the bare loop and the curl binary must each make exactly this
// many.
constexpr int postsPerRun = 1000;
const QString loginPath = QStringLiteral("/userLogin/login.action");
const QString listPath = QStringLiteral("/repairFormList/findAllRepairByStudent.action");
const QByteArray loginReply = R"({"data":[{"isLogin":1,"returnMsg":"","userId":"1001","realName":"张三"}]})";

// The client posts these fields as they stand; the bare loop and the curl binary send them through
// HttpClient::formBody, so a change here reaches all three.
const net::Fields loginFields{
    {"userName", "student"}, {"password", "14285bca89f1ad3426e0b3ffcfd88b2a"}, {"appFlag", "qzsu"}};

// One connection at a time: read the head and its Content-Length body,
// answer, close. The list path gets the large body, every other path the
// login reply.
class MiniServer {
public:
    bool start()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the address is still 0, so bind lets the kernel pick a free one, and
        // getsockname writes the chosen port back into the same struct.
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        port_ = ntohs(address.sin_port);
        // Started last: the thread reads listener_ without a lock, so the socket has to be
        // listening before it exists.
        thread_ = std::thread([this] { serve(); });
        return true;
    }
    // On Linux, shutting down a listening socket makes a blocked accept return an error, which is
    // how serve() leaves its loop. Closing alone would not wake it, and join would wait on.
    void stop()
    {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    int port() const { return port_; }
    int requests() const { return requests_; }
    // Called on the benchmark's thread while the server's thread may be copying large_ in
    // answer(), hence the lock.
    void setLargeBody(const QByteArray &body)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        large_ = body;
    }

private:
    void serve()
    {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            std::string in;
            size_t headEnd = std::string::npos;
            size_t need = 0;
            // Until the blank line is found, need is 0 and the first condition keeps the loop
            // reading. After that, need is the size of the whole request, so a body split over
            // several reads is still taken in full.
            while (headEnd == std::string::npos || in.size() < need) {
                const ssize_t n = read(fd, buffer.data(), buffer.size());
                // If the peer closes before the blank line, headEnd stays npos and the connection
                // is neither counted nor answered.
                if (n <= 0)
                    break;
                in.append(buffer.data(), size_t(n));
                // The search starts from the beginning of what has arrived, so a blank line split
                // between two reads is found as well.
                if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
                    std::string head = in.substr(0, headEnd);
                    // Header names may come in either case. Only the copy is lowered: the list
                    // path has capitals and is looked for in the original bytes.
                    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
                    const size_t at = head.find("content-length:");
                    // With the head ending at 200 and "Content-Length: 70", need is 200 + 4 + 70 =
                    // 274. The 15 is the length of the name with its colon; stoul skips the space
                    // after it and stops at the line's end. Without the header the request ends at
                    // the blank line.
                    need = headEnd + 4 + (at == std::string::npos ? 0 : std::stoul(head.substr(at + 15)));
                }
            }
            if (headEnd != std::string::npos) {
                // Counted before the answer is sent, so a round that has received its last reply
                // already finds that request in the count.
                ++requests_;
                static const std::string list = listPath.toStdString();
                answer(fd, in.find(list) != std::string::npos);
            }
            close(fd);
        }
    }
    void answer(int fd, bool large)
    {
        QByteArray body = loginReply;
        if (large) {
            // The lock is held only to take a share of the bytes, not during the sending, so
            // setLargeBody never waits for a slow reader.
            const std::lock_guard<std::mutex> lock(mutex_);
            body = large_;
        }
        const QByteArray reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        // One write may take only part of a large reply, so each turn goes on from the bytes
        // already sent.
        for (qsizetype sent = 0; sent < reply.size();) {
            const ssize_t n = write(fd, reply.constData() + sent, size_t(reply.size() - sent));
            if (n <= 0)
                return;
            sent += n;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Raised on the server's thread and read by the rounds on the main thread, so it is atomic. It
    // is never reset: callers compare the difference between two readings.
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    QByteArray large_;
};

MiniServer server;
QString baseUrl;

// Counts the turns of the event loop that end a wait.
struct WakeUps {
    int count = 0;
    QMetaObject::Connection connection;
    WakeUps()
    {
        // The dispatcher emits aboutToBlock before it waits for events, so each signal stands for
        // one sleep of the loop. The dispatcher exists only once the application object does.
        connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                      [this] { ++count; });
    }
    // The dispatcher outlives this object, and the lambda holds its address; left connected, the
    // next signal would write to a dead counter.
    ~WakeUps() { QObject::disconnect(connection); }
};

// Counts the ends; with `chained` it posts the next one from each end.
class Poster : public net::NetworkModuleDelegate, public std::enable_shared_from_this<Poster> {
public:
    QEventLoop loop;
    int posted = 0, ended = 0, failed = 0;
    bool chained = false;

    // shared_from_this needs a Poster owned by a shared_ptr, as clientRound makes it; one on the
    // stack would throw here.
    void post()
    {
        ++posted;
        net::NetworkModule::sharedNetworkModule().postBusinessReqWithParamters(loginFields, net::Tag::Login,
                                                                               shared_from_this());
    }
    void beginPost(net::Tag) override {}
    void endPost(const QString &, net::Tag) override { next(); }
    // A failure counts as an end too. Otherwise a round with one failed exchange would never reach
    // postsPerRun and its loop would not quit.
    void errorPost(const QString &, net::Tag) override
    {
        ++failed;
        next();
    }

private:
    void next()
    {
        // When chained, one end starts one post, so a single exchange is under way at a time. When
        // not chained, the posts were made up front and the ends are merely counted.
        if (++ended == postsPerRun)
            loop.quit();
        else if (chained && posted < postsPerRun)
            post();
    }
};

// Both sides return this. ok means that no exchange failed and that the server saw exactly
// postsPerRun requests, so repeated or missing requests spoil the round.
struct Round {
    double secondsPerExchange = 0;
    double wakeUpsPerExchange = 0;
    bool ok = false;
};

// With 1, a single post starts the chain. Any other value hands over all the posts at once and
// leaves the number in flight to the HTTP client's own limit, so an argument other than that limit
// would not compare like with like.
Round clientRound(int inflight)
{
    const int before = server.requests();
    auto poster = std::make_shared<Poster>();
    poster->chained = inflight == 1;
    WakeUps wakeUps;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < (inflight == 1 ? 1 : postsPerRun); ++i)
        poster->post();
    poster->loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // A round of 0.45 s gives 0.45 / 1000 = 450 us per exchange.
    return {seconds / postsPerRun, double(wakeUps.count) / postsPerRun,
            poster->failed == 0 && server.requests() - before == postsPerRun};
}

// libcurl takes any return other than the size it offered as a write error and fails the transfer.
// Without a callback it would write the replies to standard output.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// The same exchanges on a plain multi handle: a new easy handle per
// exchange with the client's head and options, curl_multi_poll between.
Round curlRound(int inflight)
{
    // These statics are made on the first call, so baseUrl must be set by then. libcurl copies
    // neither the post body nor the header list, and both have to outlive the transfers that use
    // them.
    static const QByteArray url = (baseUrl + loginPath).toUtf8();
    static const QByteArray body = platform::HttpClient::formBody(loginFields);
    static curl_slist *headers = [] {
        curl_slist *list = nullptr;
        // A name with nothing after its colon removes a header libcurl would add itself; dropping
        // Expect also avoids waiting for a 100 Continue. curl_slist_append copies the string, so
        // the temporary lines may go.
        for (const QByteArray &line : {"User-Agent: " + platform::HttpClient::userAgent(),
                                       QByteArray("Accept-Encoding: gzip"), QByteArray("Connection: close"),
                                       QByteArray("Content-Type: application/x-www-form-urlencoded; charset=utf-8"),
                                       "Content-Length: " + QByteArray::number(body.size()),
                                       "Accept-Language: " + platform::HttpClient::acceptLanguage(),
                                       QByteArray("Accept:"), QByteArray("Expect:")})
            list = curl_slist_append(list, line.constData());
        return list;
    }();
    CURLM *multi = curl_multi_init();
    int started = 0, done = 0, failed = 0, polls = 0;
    auto add = [&] {
        CURL *easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // An empty string turns proxies off, including those named in the environment, so the
        // exchange goes straight to the loopback server.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        // With the next option this gives each exchange its own connection, neither taken from the
        // pool nor returned to it.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // Setting the body also makes the request a POST.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
        curl_multi_add_handle(multi, easy);
        ++started;
    };
    const int before = server.requests();
    QElapsedTimer clock;
    clock.start();
    // Fills the window; after that each finished exchange adds the next, so the number in flight
    // holds until the last ones. inflight must not exceed postsPerRun.
    while (started < inflight)
        add();
    while (done < postsPerRun) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            long status = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            // An HTTP error status is still a successful transfer to libcurl, so the status is
            // checked apart from the result. The sum adds 1 at most per exchange.
            failed += msg->data.result != CURLE_OK || status != 200;
            curl_multi_remove_handle(multi, msg->easy_handle);
            curl_easy_cleanup(msg->easy_handle);
            ++done;
            if (started < postsPerRun)
                add();
        }
        // curl_multi_poll waits out its timeout even with no transfers left. Without this test the
        // round would end with an idle second, adding 1 ms to each of the 1,000 exchanges.
        if (done < postsPerRun) {
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            ++polls;
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    curl_multi_cleanup(multi);
    return {seconds / postsPerRun, double(polls) / postsPerRun,
            failed == 0 && server.requests() - before == postsPerRun};
}

void reportRates(benchmark::State &state)
{
    // Three iterations make 3,000 requests; if they take 1.35 s, the inverted rate below reads 450
    // us.
    const double requests = double(state.iterations()) * postsPerRun;
    state.SetItemsProcessed(int64_t(requests));
    // Seconds per request, printed with its SI prefix (e.g. "450us").
    state.counters["time_per_request"] =
        benchmark::Counter(requests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The round is a template argument, so both sides are timed and checked by the same code. One bad
// round marks the whole benchmark as failed.
template <Round (*run)(int)>
void BM_Exchanges(benchmark::State &state)
{
    bool ok = true;
    double wakeUps = 0;
    for (auto _ : state) {
        const Round round = run(int(state.range(0)));
        ok = ok && round.ok;
        wakeUps += round.wakeUpsPerExchange;
    }
    if (!ok)
        state.SkipWithError("some exchanges failed");
    reportRates(state);
    state.counters["wakeups_per_exchange"] = wakeUps / double(state.iterations());
}

void BM_NetworkModule(benchmark::State &state)
{
    BM_Exchanges<clientRound>(state);
}

void BM_CurlMulti(benchmark::State &state)
{
    BM_Exchanges<curlRound>(state);
}

// Sorts its own copy and leaves the caller's order alone. The values must not be empty; for an
// even count it takes the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Eleven pairs of 1,000 exchanges each way; the counters are medians, the
// ratio that of the pairs' own ratios.
void BM_RoadVsCurl(benchmark::State &state)
{
    const int inflight = int(state.range(0));
    std::vector<double> client, curl, ratios, clientWakeUps, curlWakeUps;
    bool ok = true;
    for (auto _ : state) {
        for (int pair = 0; pair < 11; ++pair) {
            const Round a = clientRound(inflight);
            const Round b = curlRound(inflight);
            ok = ok && a.ok && b.ok;
            client.push_back(a.secondsPerExchange);
            curl.push_back(b.secondsPerExchange);
            // Divided within the pair, so load that slows both sides cancels out: 500 / 400 us and
            // 900 / 720 us both give 1.25. The median of these need not equal client_us / curl_us.
            ratios.push_back(a.secondsPerExchange / b.secondsPerExchange);
            clientWakeUps.push_back(a.wakeUpsPerExchange);
            curlWakeUps.push_back(b.wakeUpsPerExchange);
        }
    }
    if (!ok)
        state.SkipWithError("some exchanges failed");
    const double c = median(client), b = median(curl), ratio = median(ratios);
    state.counters["client_us"] = c * 1e6;
    state.counters["curl_us"] = b * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["client_wakeups"] = median(clientWakeUps);
    state.counters["curl_wakeups"] = median(curlWakeUps);
    std::printf("login road, %d in flight: client %.0f us, bare libcurl multi loop %.0f us, ratio %.2f; "
                "wake-ups per exchange %.2f / %.2f\n",
                inflight, c * 1e6, b * 1e6, ratio, median(clientWakeUps), median(curlWakeUps));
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
    // Each url is followed by an output of its own; a transfer without one would write its reply
    // to standard output.
    for (int i = 0; i < postsPerRun; ++i)
        config.write("url = \"" + url + "\"\noutput = \"/dev/null\"\n");
    // curl opens the file by name in another process, so the buffered lines must have been written
    // out first.
    config.flush();
    QStringList args{"-s",       "-S",
                     "--config", config.fileName(),
                     "-H",       "Connection: close",
                     "-H",       "Accept-Encoding: gzip",
                     "-d",       QString::fromUtf8(platform::HttpClient::formBody(loginFields))};
    if (state.range(0) > 1)
        args << "--parallel"
             << "--parallel-max" << QString::number(state.range(0));

    const int before = server.requests();
    bool ok = true;
    for (auto _ : state) {
        QProcess process;
        process.start(curl, args);
        // ok comes last so that the wait still runs after an earlier failure; put first, it would
        // skip the wait and the running process would be destroyed. The time includes starting
        // curl, spread over its 1,000 transfers.
        ok = process.waitForFinished(-1) && process.exitCode() == 0 && ok;
    }
    // Here the count covers the iterations together: 3 of them must add 3,000 requests.
    if (!ok || server.requests() - before != int(state.iterations()) * postsPerRun)
        state.SkipWithError("curl failed");
    reportRates(state);
}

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
    // ok stays false, which is the expected outcome for a reply over the limit.
    void errorPost(const QString &, net::Tag) override { loop.quit(); }
};

void BM_LargeReply(benchmark::State &state)
{
    const qsizetype megabytes = state.range(0);
    QByteArray order = R"({"repairFormId":1,"formType":"1","status":"1","itemPname":"水电","itemName":"灯管",)"
                       R"("roomName":"1号楼1203","startTime":"2014-03-01 10:00","repairmanName":"李师傅"},)";
    // As many whole records as fit in the argument's bytes: were a record 200 bytes, 15 MB would
    // hold 15728640 / 200 = 78643 of them.
    QByteArray json = "{\"data\":[" + order.repeated(megabytes * 1024 * 1024 / order.size());
    // Each record ends in a comma, and JSON allows none before the closing bracket.
    json.chop(1);
    json += "]}";
    server.setLargeBody(json);

    double worstMs = 0;
    bool expected = true;
    for (auto _ : state) {
        auto owner = std::make_shared<ListOwner>();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        // A free loop shows gaps of about 1 ms; one blocked for 40 ms shows 40 at the next tick.
        // The lambda refers to locals declared before the timer, which therefore outlive it.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        ticker.start(1);
        sinceTick.start();
        // The server sends the large body only where it finds listPath, so the tag must be one
        // that posts there.
        net::NetworkModule::sharedNetworkModule().postBusinessReqWithParamters(
            {{"group", "1"}}, net::Tag::AllKindsPageNotAccepted, owner);
        owner->loop.exec();
        ticker.stop();
        worstMs = std::max(worstMs, longest / 1e6);
        // Success is expected exactly when the body is within the client's limit: a parsed reply
        // above it is as wrong as a failed one below it.
        expected = expected && owner->ok == (json.size() <= platform::HttpClient::maxReplyBytes);
    }
    if (!expected)
        state.SkipWithError("unexpected outcome");
    state.counters["longest_stall_ms"] = worstMs;
}

BENCHMARK(BM_LargeReply)->ArgName("MB")->Arg(15)->Arg(50)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
// One at a time and four in flight, in wall-clock time.
void inflight(benchmark::internal::Benchmark *b)
{
    // Real time, because much of the work is done on the server's thread or in the curl process,
    // which the main thread's processor time leaves out.
    b->ArgName("inflight")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_NetworkModule)->Apply(inflight)->Iterations(3);
BENCHMARK(BM_CurlMulti)->Apply(inflight)->Iterations(3);
BENCHMARK(BM_Curl)->Apply(inflight)->Iterations(3);
// One iteration is enough, as the function itself repeats 11 pairs of rounds.
BENCHMARK(BM_RoadVsCurl)->Apply(inflight)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::discardLog();
    if (!server.start())
        return 1;
    // The port is known only after start(), and both sides take their address from this string, so
    // it is set before the benchmarks run.
    baseUrl = QStringLiteral("http://127.0.0.1:%1/RepairServer").arg(server.port());
    net::Edition::current().setServerBaseURL(baseUrl);

    bench::runBenchmarks(argc, argv);

    // The thread must be joined before the global server is destroyed: destroying a std::thread
    // that is still joinable ends the program with std::terminate.
    server.stop();
    return 0;
}
