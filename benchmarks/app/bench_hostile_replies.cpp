// The hostile replies of tests/app/tst_hostile_replies, measured: for each
// case, from the screen's opening through its load (and what the user does
// next) to the client's quit, the peak memory, the longest pause of the run
// loop, and how long the quit took after it was asked. Each case runs in a
// process of its own (this program, started with --case=N), so no case
// inherits the memory of another; the peak is the process's VmHWM from the
// case's start, the loopback server's copy of the case's replies included.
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

#include <cstdio>
#include <cstring>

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

// One case in this process: "peak_MB pause_ms quit_ms" on the standard
// output, or a reason on the error output.
int runOne(const Case &c)
{
    TestServer server;
    AppSession session;
    if (!session.prepare(server))
        return 2;
    server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
    FakeAudio audio; // voice notes play nowhere
    const QString sampleDir = QStringLiteral(TARVEX_SAMPLE_DIR);

    // Fonts, images and the first layouts are made once per process: a
    // good load before the case pays for them, as the client's start does.
    session.showAlone(screenNamed(QStringLiteral("home feed")).make());
    waitFor([&] { return server.requestCount(pathOf(net::Tag::IndexFeed)) > 0; });
    waitFor(roadIdle);
    quit(session);
    session.stop();

    const Served &served = hostile::served(c, sampleDir, server.baseUrl());
    ReplyScript script(server);
    for (auto it = served.replies.begin(); it != served.replies.end(); ++it)
        script.set(it.key(), it.value());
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
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--case=", 7) == 0) {
            const int index = QByteArray(argv[i] + 7).toInt();
            return index >= 0 && index < all.size() ? runOne(all[index]) : 4;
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
