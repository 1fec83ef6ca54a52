// Start-up beside a minimal Qt Widgets program, in one run: the two are
// started in turn (A B A B ...), each timed from the start of its process to
// its first exposed window and to its first screen drawn (the client's login
// screen), with its resident and private memory then; the time to main()
// is the loading and linking of its libraries. The counters are the
// medians and the client's ratios to the minimal program.
//
// Run it as a user's session would be: inside a D-Bus session with a
// Secret Service, e.g. under scripts/test's wrapper, or with none.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#ifndef STARTUP_DIR
#define STARTUP_DIR "."
#endif

namespace {

struct Start {
    double mainMs = -1;
    double windowMs = -1;
    double screenMs = -1;
    double residentMiB = -1;
    double privateMiB = -1;
};

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool run(const QString &program, const QStringList &arguments, Start *out)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long started = nowNs();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return false;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const double value = parts[1].toDouble();
        if (parts[0] == "main")
            out->mainMs = (value - double(started)) / 1e6;
        else if (parts[0] == "window")
            out->windowMs = (value - double(started)) / 1e6;
        else if (parts[0] == "screen")
            out->screenMs = (value - double(started)) / 1e6;
        else if (parts[0] == "rss")
            out->residentMiB = value / 1024.0;
        else if (parts[0] == "private")
            out->privateMiB = value / 1024.0;
    }
    return out->windowMs >= 0 && out->screenMs >= 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void BM_StartupBesideMinimalApp(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString minimal = QStringLiteral(STARTUP_DIR "/startup_minimal");
    const QString client = QStringLiteral(STARTUP_DIR "/startup_client");
    std::vector<double> mMain, cMain, mWindow, mScreen, mRss, mPriv, cWindow, cScreen, cRss, cPriv;
    int run_ = 0;
    for (auto _ : state) {
        Start a, b;
        // A fresh settings file each time: the guide seen, nothing remembered.
        const QString settings = dir.filePath(QStringLiteral("defaults-%1.ini").arg(++run_));
        {
            QSettings seen(settings, QSettings::IniFormat);
            seen.setValue(QStringLiteral("firstLaunch"), true);
        }
        if (!run(minimal, {}, &a) || !run(client, {settings}, &b)) {
            state.SkipWithError("a program did not reach its screen");
            return;
        }
        mMain.push_back(a.mainMs);
        cMain.push_back(b.mainMs);
        mWindow.push_back(a.windowMs);
        mScreen.push_back(a.screenMs);
        mRss.push_back(a.residentMiB);
        mPriv.push_back(a.privateMiB);
        cWindow.push_back(b.windowMs);
        cScreen.push_back(b.screenMs);
        cRss.push_back(b.residentMiB);
        cPriv.push_back(b.privateMiB);
    }
    state.counters["minimal_main_ms"] = median(mMain);
    state.counters["client_main_ms"] = median(cMain);
    state.counters["minimal_window_ms"] = median(mWindow);
    state.counters["client_window_ms"] = median(cWindow);
    state.counters["window_ratio"] = median(cWindow) / median(mWindow);
    state.counters["client_login_ms"] = median(cScreen);
    state.counters["login_ratio"] = median(cScreen) / median(mScreen);
    state.counters["minimal_rss_MiB"] = median(mRss);
    state.counters["client_rss_MiB"] = median(cRss);
    state.counters["minimal_private_MiB"] = median(mPriv);
    state.counters["client_private_MiB"] = median(cPriv);
}
BENCHMARK(BM_StartupBesideMinimalApp)->Iterations(11)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
