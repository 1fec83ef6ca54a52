// The feedback thread: a thread of 1,000 notes (half of them voice) scrolled
// from the first row to the last, beside one of 10 notes (only the rows in
// view exist as widgets, so the two should cost about the same); the time
// from the end of a 60 s note's download to the start of playing (decoding
// the AMR to WAV and starting the player); and a tap on a served note of
// 7 hours (16 MB at 4.75 kbit/s) or of 10 minutes, from the tap until it
// plays or is refused, with the longest stand-still of the run loop and the
// memory it took. Memory: VmHWM is the process's peak, so run one thread
// size per process to compare peaks (--benchmark_filter=ScrollThread/10 and
// .../1000).

#include "BenchMain.h"
#include "PeakMemory.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/TableView.h"
#include "platform/views/Toast.h"
#include "support/FakeAudio.h"
#include "support/TestServer.h"
#include "support/Tone.h"
#include "ui/Session.h"
#include "voice/AmrConversion.h"
#include "voice/FeedBackViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {

const QString kList = QStringLiteral("/feedback/findRepairFeedBack.action");

testsupport::TestServer *server = nullptr;

QByteArray threadReply(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        const bool voice = i % 2 == 1;
        list.append(QJsonObject{{"userId", i % 3 == 0 ? "1001" : "2001"},
                                {"realName", "李师傅"},
                                {"type", voice ? "2" : "1"},
                                {"content",
                                 voice ? server->baseUrl() + QStringLiteral("/upload/voice/%1.amr").arg(i)
                                       : QStringLiteral("第%1条反馈：灯管已经换好了，请确认是否还有问题。").arg(i)},
                                {"creatTime", "2014-03-01 10:00:00"},
                                {"repairFormId", "77"}});
    }
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}

// Runs the event loop until done() holds or the time is up.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void BM_ScrollThread(benchmark::State &state)
{
    const int notes = int(state.range(0));
    // The whole thread in one page; the page before it is empty, so the
    // load-more row goes once it has asked.
    server->clear();
    server->queueReply(kList, testsupport::ScriptedReply::json(threadReply(notes)));
    server->queueReply(kList, testsupport::ScriptedReply::json(R"({"data":[]})"));
    auto screen = std::make_shared<FeedBackViewController>();
    screen->repairFormId = QStringLiteral("77");
    auto nav = std::make_shared<platform::NavigationController>(screen);
    platform::Window window;
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    if (!waitUntil([&] { return screen->thread().count() == notes; }, 10000)) {
        state.SkipWithError("the thread did not load");
        return;
    }

    platform::TableView *table = screen->tableView;
    int mostCells = 0;
    int frames = 0;
    for (auto _ : state) {
        const qreal end = table->maximumOffset().y();
        for (qreal y = 0; y <= end; y += 120) {
            table->setContentOffset(QPointF(0, y));
            table->repaint();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mostCells = std::max<int>(mostCells, int(table->findChildren<platform::TableViewCell *>().size()));
            ++frames;
        }
    }
    // The older page asked for while scrolling is answered before the next
    // case clears the server: else it takes that case's first page.
    if (!waitUntil([&] { return !screen->thread().hasMore() && server->pendingCount() == 0; }, 10000))
        state.SkipWithError("the older page was not answered");
    state.counters["rows"] = table->numberOfRows();
    state.counters["most_cell_widgets"] = mostCells;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["VmRSS_MiB"] = double(statusKiB("VmRSS:")) / 1024.0;
    state.counters["VmHWM_MiB"] = double(statusKiB("VmHWM:")) / 1024.0;
}

// What runs once the last byte of a note has arrived: decoding and starting
// the player (the audio devices stand aside, so only our own work counts).
void BM_DownloadedNoteToPlaying(benchmark::State &state)
{
    testsupport::FakeAudio audio;
    const QByteArray amr = voice::amrDataFromPcm(testsupport::tonePcm(440, 0.5, 8000, 60 * 8000), 1, 16);
    voice::RecordAudio player;
    for (auto _ : state) {
        player.play(amr);
        if (!waitUntil([&] { return player.isPlaying(); }, 5000)) {
            state.SkipWithError("did not start");
            return;
        }
        state.PauseTiming();
        player.stopPlay();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["amr_bytes"] = double(amr.size());
}

// A stop while a 10-minute note is still being decoded: how long the caller
// waits for the decoding to give up.
void BM_StopWhileDecoding(benchmark::State &state)
{
    testsupport::FakeAudio audio;
    const QByteArray amr = voice::amrDataFromPcm(testsupport::tonePcm(440, 0.5, 8000, 10 * 60 * 8000), 1, 16);
    voice::RecordAudio player;
    for (auto _ : state) {
        state.PauseTiming();
        player.play(amr);
        QThread::msleep(50); // well into the frames
        state.ResumeTiming();
        player.stopPlay();
    }
}

// `frames` AMR frames of one mode (random speech bits): what a server may send.
QByteArray servedNote(int frames, quint8 header, int frameBytes)
{
    QByteArray amr(voice::kAmrMagic, 6);
    amr.resize(6 + qsizetype(frames) * frameBytes);
    QRandomGenerator random(7);
    for (qsizetype at = 6; at < amr.size(); at += frameBytes) {
        amr[at] = char(header);
        for (int i = 1; i < frameBytes; ++i)
            amr[at + i] = char(random.bounded(256));
    }
    return amr;
}

// A tap on a served note, through the screen as a user taps it: from the
// tap until the note plays or a toast refuses it.
void BM_TapServedNote(benchmark::State &state)
{
    // Hours come at the lowest rate (16 MB for 7 hours), minutes at the rate we record.
    const int minutes = int(state.range(0));
    const QByteArray amr =
        minutes > 60 ? servedNote(minutes * 60 * 50, 0x04, 13) : servedNote(minutes * 60 * 50, 0x3C, 32);
    const QString path = QStringLiteral("/upload/voice/long.amr");
    testsupport::FakeAudio audio;
    qint64 longestPause = 0;
    double growthMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server->clear();
        server->setReply(path, testsupport::ScriptedReply::text(200, "audio/amr", amr));
        const QJsonObject note{{"userId", "2001"}, {"type", "2"}, {"content", server->baseUrl() + path}};
        server->setJson(kList, QJsonDocument(QJsonObject{{"data", QJsonArray{note}}}).toJson());
        auto screen = std::make_shared<FeedBackViewController>();
        screen->repairFormId = QStringLiteral("77");
        auto nav = std::make_shared<platform::NavigationController>(screen);
        platform::Window window;
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        platform::ImageBarButton *icon = nullptr;
        waitUntil(
            [&] {
                platform::TableViewCell *cell = screen->tableView->cellForRowAt(0);
                icon = cell ? cell->findChild<platform::ImageBarButton *>() : nullptr;
                return icon != nullptr;
            },
            10000);
        if (!icon) {
            state.SkipWithError("the thread did not load");
            return;
        }
        audio.played.clear();
        const long before = statusKiB("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the peak starts again from here
        clear.close();
        state.ResumeTiming();

        // A tick every 2 ms: the longest gap between ticks is the longest
        // time the run loop stood still.
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] { longestPause = qMax(longestPause, sinceTick.restart()); });
        ticker.start(2);
        icon->click();
        const bool answered = waitUntil(
            [&] { return !audio.played.isEmpty() || !window.findChildren<platform::Toast *>().isEmpty(); }, 120000);
        longestPause = qMax(longestPause, sinceTick.elapsed());
        ticker.stop();

        state.PauseTiming();
        growthMiB = std::max(growthMiB, double(bench::peakKiB() - before) / 1024.0);
        if (!answered)
            state.SkipWithError("neither played nor refused");
        state.counters["played"] = !audio.played.isEmpty();
        screen->recordAudio()->stopPlay();
        nav.reset();
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["note_MB"] = double(amr.size()) / 1e6;
    state.counters["longest_pause_ms"] = double(longestPause);
    state.counters["peak_growth_MiB"] = growthMiB;
}

BENCHMARK(BM_ScrollThread)->ArgName("notes")->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DownloadedNoteToPlaying)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWhileDecoding)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TapServedNote)->ArgName("minutes")->Arg(10)->Arg(7 * 60)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    platform::ProgressOverlay::fadeDurationMs = 0;

    testsupport::TestServer testServer;
    if (!testServer.listen())
        return 1;
    server = &testServer;
    net::Edition::current().setServerBaseURL(testServer.baseUrl());
    registerScreens();

    ui::Session session;
    platform::Images::setSkinName(QStringLiteral("new"));
    session.loginUserModel = std::make_shared<UserModel>(
        QStringLiteral("1001"), QStringLiteral("学生"), QStringLiteral("张三"), QStringLiteral("13800000000"),
        QStringLiteral("1203"), QStringLiteral("1号楼1203"), QStringLiteral("student"));

    return bench::runBenchmarks(argc, argv);
}
