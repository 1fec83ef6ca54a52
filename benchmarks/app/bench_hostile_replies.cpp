// The hostile replies of tests/app/tst_hostile_replies, measured: for each
// case, from the screen's opening through its load (and what the user does
// next) to the client's quit, the peak memory, the longest pause of the run
// loop, and how long the quit took after it was asked. Each case runs in a
// process of its own (this program, started with --case=N), so no case
// inherits the memory of another; the peak is the process's VmHWM from the
// case's start. The case's loopback server runs in a further process (this
// program with --serve=N), so its copies of the replies, made and sent, are
// not counted: the peak is the client's alone.
// The table at the end prints each against its goal: under 400 MB, under
// 100 ms, under 1 s. --benchmark_filter picks cases by name.

#include "BenchMain.h"
#include "PauseMeter.h"
#include "PeakMemory.h"
#include "support/FakeAudio.h"
#include "support/HostileReplies.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace testsupport;
using namespace testsupport::hostile;

namespace {

constexpr double kPeakGoalMb = 400;
constexpr double kPauseGoalMs = 100;
constexpr double kQuitGoalMs = 1000;

struct Result {
    QString name;
    double peakMb = -1;
    qint64 pauseMs = -1;
    qint64 quitMs = -1;
};
QList<Result> results;

// Runs the event loop until the condition holds or 60 s have passed.
bool waitFor(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

const QString sampleDir = QStringLiteral(TARVEX_SAMPLE_DIR);

// The server of one case, in this process: "listening BASE_URL" once it
// listens, then "request PATH" for every request. It ends when its standard
// input closes, that is with the process of the case.
int serve(const Case &c)
{
    TestServer server;
    if (!server.listen())
        return 2;
    server.setSampleDir(sampleDir);
    const Served &served = hostile::served(c, sampleDir, server.baseUrl());
    ReplyScript script(server);
    for (auto it = served.replies.begin(); it != served.replies.end(); ++it)
        script.set(it.key(), it.value());
    QObject::connect(&server, &TestServer::requestReceived, [](const RecordedRequest &r) {
        std::printf("request %s\n", qPrintable(r.path));
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::printf("listening %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The case's server process as the client's side sees it: where it
// listens, and how many requests it has had on each path.
class ServerProcess {
public:
    bool start(int index)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve=%1").arg(index)});
        return waitFor([this] { return !baseUrl_.isEmpty() || process_.state() == QProcess::NotRunning; }) &&
            !baseUrl_.isEmpty();
    }
    // Its silent connections close with it: their transfers fail now.
    void stop()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished();
    }
    QString baseUrl() const { return baseUrl_; }
    int requestCount(const QString &path) const { return counts_.value(path); }

private:
    void readLines()
    {
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith(QLatin1String("listening ")))
                baseUrl_ = line.mid(10);
            else if (line.startsWith(QLatin1String("request ")))
                ++counts_[line.mid(8)];
        }
    }

    QProcess process_;
    QString baseUrl_;
    QHash<QString, int> counts_;
};

// One case in this process, its server in another: "peak_MB pause_ms
// quit_ms" on the standard output, or a reason on the error output.
int runOne(const Case &c, int index)
{
    TestServer local; // for the warm-up only
    AppSession session;
    if (!session.prepare(local))
        return 2;
    local.setSampleDir(sampleDir);
    FakeAudio audio; // voice notes play nowhere

    // Fonts, images and the first layouts are made once per process: a
    // good load before the case pays for them, as the client's start does.
    session.showAlone(screenNamed(QStringLiteral("home feed")).make());
    waitFor([&] { return local.requestCount(pathOf(net::Tag::IndexFeed)) > 0; });
    waitFor(roadIdle);
    quit(session);
    session.stop();

    ServerProcess server;
    if (!server.start(index)) {
        std::fprintf(stderr, "the server did not start\n");
        return 3;
    }
    net::Edition::current().setServerBaseURL(server.baseUrl());
    bench::resetPeak();
    qint64 pause = 0;
    {
        bench::PauseMeter meter;
        const platform::ViewControllerPtr screen = c.screen.make();
        session.showAlone(screen);
        QWidget *window = session.window.get();
        const QString load = pathOf(c.screen.tag);
        const bool settles = settlesBeforeQuit(c);
        if (!waitFor([&] { return server.requestCount(load) > 0 && server.requestCount(awaitedPath(c)) > 0; }) ||
            !waitFor([&] { return (roadIdle() || !settles) && !shownOverlay(window); })) {
            std::fprintf(stderr, "the load did not end\n");
            return 3;
        }
        act(c, screen.get());
        if (settles)
            waitFor(roadIdle);
        // What was loaded is decoded now.
        waitFor([] { return platform::images::decodePool()->activeThreadCount() == 0; });
        QCoreApplication::processEvents();
        pause = meter.longestMs();
    }
    const qint64 quitMs = quit(session);
    const double peakMb = double(bench::peakKiB()) / 1024.0;
    std::printf("%.1f %lld %lld\n", peakMb, static_cast<long long>(pause), static_cast<long long>(quitMs));
    std::fflush(stdout);
    server.stop();
    session.stop();
    return 0;
}

void measure(benchmark::State &state, const QString &program, int index, const QString &name)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--case=%1").arg(index)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            state.SkipWithError("the case did not run to its end");
            results.append({name});
            break;
        }
        const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
        Result r{name, numbers.value(0).toDouble(), numbers.value(1).toLongLong(), numbers.value(2).toLongLong()};
        state.counters["peak_MB"] = r.peakMb;
        state.counters["longest_pause_ms"] = double(r.pauseMs);
        state.counters["quit_ms"] = double(r.quitMs);
        results.append(r);
    }
}

void printTable()
{
    std::printf("\n%-48s %9s %9s %9s\n", "case", "peak MB", "pause ms", "quit ms");
    std::printf("%-48s %9s %9s %9s\n", "goal", "< 400", "< 100", "< 1000");
    int over = 0;
    for (const Result &r : results) {
        const bool peakOver = r.peakMb < 0 || r.peakMb >= kPeakGoalMb;
        const bool pauseOver = r.pauseMs < 0 || r.pauseMs >= kPauseGoalMs;
        const bool quitOver = r.quitMs < 0 || r.quitMs >= kQuitGoalMs;
        over += peakOver || pauseOver || quitOver;
        std::printf("%-48s %8.0f%s %8lld%s %8lld%s\n", qPrintable(r.name.left(48)), r.peakMb, peakOver ? "!" : " ",
                    static_cast<long long>(r.pauseMs), pauseOver ? "!" : " ", static_cast<long long>(r.quitMs),
                    quitOver ? "!" : " ");
    }
    std::printf("%d of %lld cases over a goal (marked !)\n", over, static_cast<long long>(results.size()));
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    const QList<Case> all = cases();
    for (int i = 1; i < argc; ++i) {
        const bool one = std::strncmp(argv[i], "--case=", 7) == 0;
        if (one || std::strncmp(argv[i], "--serve=", 8) == 0) {
            const int index = QByteArray(argv[i] + (one ? 7 : 8)).toInt();
            if (index < 0 || index >= all.size())
                return 4;
            return one ? runOne(all[index], index) : serve(all[index]);
        }
    }

    const QString program = QCoreApplication::applicationFilePath();
    for (int i = 0; i < all.size(); ++i)
        benchmark::RegisterBenchmark(
            qPrintable(all[i].name),
            [program, i, name = all[i].name](benchmark::State &state) { measure(state, program, i, name); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    bench::runBenchmarks(argc, argv);
    printTable();
    return 0;
}
