// The photo browser over 50 photos of 4000 x 3000 pixels served by the
// loopback server: the time from a tap on a thumbnail to its picture on
// screen, with the photo downloaded before (cached) and not; the main
// thread's cost of a page turn while pictures decode; and how many decoded
// pictures the browser holds at most. Then a browser over 100,000
// addresses and a strip of 10,000 thumbnails: the time to open, the longest
// pause of the run loop, the pages or views made and the requests sent.
// Peak memory (VmHWM) beside them.

#include "BenchMain.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/ImageStripView.h"
#include "platform/views/PhotoBrowser.h"
#include "support/Pictures.h"
#include "support/TestServer.h"

#include "PauseMeter.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace platform;

namespace {
constexpr int kPhotos = 50;
constexpr int kDistinct = 5; // distinct pictures behind the 50 URLs

testsupport::TestServer *server;
std::shared_ptr<NavigationController> nav;
QList<QUrl> urls;

struct Photos : PhotoBrowserDataSource {
    int numberOfPhotosInPhotoBrowser(PhotoBrowser *) override { return int(urls.size()); }
    std::optional<Photo> photoAtIndex(PhotoBrowser *, int index) override
    {
        if (index < 0 || index >= urls.size())
            return std::nullopt;
        return Photo{urls[index]};
    }
};
std::shared_ptr<Photos> photos = std::make_shared<Photos>();

// The 50 photos over and over, at `count` addresses.
struct ManyPhotos : PhotoBrowserDataSource {
    int count = 0;
    int numberOfPhotosInPhotoBrowser(PhotoBrowser *) override { return count; }
    std::optional<Photo> photoAtIndex(PhotoBrowser *, int index) override
    {
        if (index < 0 || index >= count)
            return std::nullopt;
        return Photo{urls[index % urls.size()]};
    }
};

using bench::PauseMeter;

// A camera-sized JPEG with enough detail to cost what a photo costs.
QByteArray photoJpeg(int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor::fromHsv((seed * 60) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 60 + 120) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 400; ++i) {
        p.setPen(QPen(QColor::fromHsv((i * 37 + seed * 11) % 360, 200, 200), 3 + i % 9));
        p.drawLine((i * 97) % 4000, (i * 53) % 3000, (i * 211 + seed * 7) % 4000, (i * 149) % 3000);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The tap handler of a thumbnail: push a browser opening on its photo.
std::shared_ptr<PhotoBrowser> openAt(int index)
{
    auto browser = std::make_shared<PhotoBrowser>(photos);
    browser->setDisplayActionButton(true);
    browser->setInitialPageIndex(index);
    nav->pushViewController(browser, false);
    return browser;
}

bool waitShown(PhotoBrowser *browser, int index)
{
    QElapsedTimer t;
    t.start();
    while (!browser->isShowingPicture(index) && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    browser->view()->repaint(); // on screen
    return browser->isShowingPicture(index);
}

void closeBrowser()
{
    nav->popViewControllerAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tapToPicture(benchmark::State &state, bool cached)
{
    int index = 7;
    int maxDecoded = 0;
    for (auto _ : state) {
        if (!cached)
            PhotoDownloadCache::shared().clear();
        index = (index + 13) % kPhotos;
        if (cached) {
            // Seen before: opened once, untimed, and closed again.
            state.PauseTiming();
            auto seen = openAt(index);
            waitShown(seen.get(), index);
            closeBrowser();
            state.ResumeTiming();
        }
        QElapsedTimer t;
        t.start();
        auto browser = openAt(index);
        if (!waitShown(browser.get(), index)) {
            state.SkipWithError("picture not shown");
            break;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        maxDecoded = std::max(maxDecoded, browser->decodedCount());
        closeBrowser();
    }
    state.counters["max_decoded"] = maxDecoded;
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

void BM_TapToPicture_NotCached(benchmark::State &state)
{
    tapToPicture(state, false);
}
// The photo's file is in the download cache (of its default size); the
// picture is decoded again, as the browser keeps no pictures once closed.
void BM_TapToPicture_Cached(benchmark::State &state)
{
    tapToPicture(state, true);
}

// A page turn on the main thread while the pictures around it download and
// decode, paging from the first photo to the last and back; the picture
// need not be there yet: paging never waits for it.
void BM_PageTurn(benchmark::State &state)
{
    PhotoDownloadCache::shared().clear();
    auto browser = openAt(0);
    waitShown(browser.get(), 0);
    int index = 0, step = 1, maxDecoded = 0;
    qint64 longestNs = 0;
    for (auto _ : state) {
        if (index + step < 0 || index + step >= kPhotos)
            step = -step;
        index += step;
        QElapsedTimer t;
        t.start();
        browser->setCurrentPhotoIndex(index);
        browser->view()->repaint();
        const qint64 ns = t.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        longestNs = std::max(longestNs, ns);
        // Between page turns the loop runs as it would between frames.
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 4);
        maxDecoded = std::max(maxDecoded, browser->decodedCount());
    }
    closeBrowser();
    state.counters["longest_turn_ms"] = double(longestNs) / 1e6;
    state.counters["max_decoded"] = maxDecoded;
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// A tap on a thumbnail of an order with 100,000 pictures: from the push to
// the picture on screen.
void BM_ManyAddresses(benchmark::State &state)
{
    auto many = std::make_shared<ManyPhotos>();
    many->count = int(state.range(0));
    qint64 longest = 0;
    for (auto _ : state) {
        PhotoDownloadCache::shared().clear();
        PauseMeter meter;
        QElapsedTimer t;
        t.start();
        auto browser = std::make_shared<PhotoBrowser>(many);
        browser->setInitialPageIndex(many->count / 2);
        nav->pushViewController(browser, false);
        if (!waitShown(browser.get(), many->count / 2)) {
            state.SkipWithError("picture not shown");
            break;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        longest = std::max(longest, meter.longestMs());
        closeBrowser();
    }
    state.counters["longest_pause_ms"] = double(longest);
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// An order detail's strip of 10,000 thumbnails: setting them, then running
// until the loads it started have ended; what was made and sent.
void BM_ManyThumbnails(benchmark::State &state)
{
    const int count = int(state.range(0));
    qint64 longest = 0;
    int views = 0;
    int requests = 0;
    for (auto _ : state) {
        AsyncImageView::clearCache();
        const int before = int(server->requests().size());
        PauseMeter meter;
        QElapsedTimer t;
        t.start();
        auto *strip = new ImageStripView(nav->view());
        strip->setGeometry(44, 100, 212, 85);
        strip->setImages({count, [](int i) { return QRect(80 * i, 0, 75, 75); },
                          [](int i) { return urls[i % urls.size()]; }, 20000});
        strip->setContentSize(QSize(count * 80, 85));
        strip->show();
        QElapsedTimer wait;
        wait.start();
        auto loading = [strip] {
            const QList<AsyncImageView *> list = strip->imageViews();
            return std::any_of(list.begin(), list.end(), [](AsyncImageView *v) { return v->isLoading(); });
        };
        while (loading() && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        strip->repaint();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        longest = std::max(longest, meter.longestMs());
        views = int(strip->imageViews().size());
        requests = int(server->requests().size()) - before;
        delete strip;
    }
    state.counters["longest_pause_ms"] = double(longest);
    state.counters["views"] = views;
    state.counters["requests"] = requests;
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// Pictures a hostile server sends: a 7 MB SVG as the feed's banner, a
// 5600 x 5600 PNG as the banner, and three GIFs whose header claims 5600 x
// 5600 as thumbnails. From setting the addresses until every view has its
// picture or its placeholder: the longest pause of the run loop and the
// peak memory.
QByteArray hostileSvg()
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
    for (int i = 0; svg.size() < 7 * 1024 * 1024; ++i)
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#%4\" opacity=\"0.5\"/>")
                   .arg(i * 37 % 4000)
                   .arg(i * 53 % 4000)
                   .arg(50 + i % 400)
                   .arg(i * 2654435761u % 0xffffff, 6, 16, QLatin1Char('0'))
                   .toLatin1();
    return svg + "</svg>";
}

// A 5600 x 5600 screen holding one 1 x 1 frame: a few bytes that a decoder
// draws on a canvas of the screen's size.
QByteArray hugeGif()
{
    return QByteArray::fromHex("474946383961"   // GIF89a
                               "e015e015800000" // 5600 x 5600, a table of two colours
                               "000000ffffff"
                               "2c000000000100010000" // a 1 x 1 frame at (0, 0)
                               "02024401"             // clear, colour 0, end
                               "00"
                               "3b");
}

void BM_HostilePicture(benchmark::State &state)
{
    const int kind = int(state.range(0));
    static const QByteArray svg = hostileSvg(), png = testsupport::pngOf(Qt::darkCyan, QSize(5600, 5600)),
                            gif = hugeGif();
    const QByteArray &body = kind == 0 ? svg : kind == 1 ? png : gif;
    state.SetLabel(kind == 0       ? "7 MB SVG banner"
                       : kind == 1 ? "5600x5600 PNG banner"
                                   : "three 5600x5600 GIF thumbnails");
    const QString path = QStringLiteral("/hostile/%1").arg(kind);
    server->setReply(path, testsupport::ScriptedReply::text(200, "image/png", body));
    qint64 longest = 0;
    bench::resetPeak();
    for (auto _ : state) {
        AsyncImageView::clearCache();
        QList<AsyncImageView *> views;
        for (int i = 0; i < (kind == 2 ? 3 : 1); ++i) {
            auto *view = new AsyncImageView(nav->view());
            view->setGeometry(kind == 2 ? QRect(80 * i, 100, 75, 75) : QRect(0, 64, 320, 140));
            view->show();
            views << view;
        }
        PauseMeter meter;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < views.size(); ++i)
            views[i]->setImageURL(
                QUrl(QStringLiteral("http://127.0.0.1:%1%2?%3").arg(server->port()).arg(path).arg(i)));
        auto loading = [&views] {
            return std::any_of(views.begin(), views.end(), [](AsyncImageView *v) { return v->isLoading(); });
        };
        while (loading() && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        nav->view()->repaint();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        longest = std::max(longest, meter.longestMs());
        qDeleteAll(views);
    }
    state.counters["longest_pause_ms"] = double(longest);
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

BENCHMARK(BM_TapToPicture_NotCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TapToPicture_Cached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ManyAddresses)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyThumbnails)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePicture)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    NavigationController::transitionDurationMs = 0;

    testsupport::TestServer loopback;
    server = &loopback;
    if (!loopback.listen())
        return 1;
    QList<QByteArray> jpegs;
    for (int i = 0; i < kDistinct; ++i)
        jpegs << photoJpeg(i);
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = QStringLiteral("/photos/%1.jpg").arg(i);
        loopback.setReply(path, testsupport::ScriptedReply::text(200, "image/jpeg", jpegs[i % kDistinct]));
        urls << QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(loopback.port()).arg(path));
    }
    std::fprintf(stderr, "photo files: %lld bytes each on average\n",
                 static_cast<long long>(std::accumulate(jpegs.begin(), jpegs.end(), qsizetype(0),
                                                        [](qsizetype n, const QByteArray &b) { return n + b.size(); }) /
                                        kDistinct));

    nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    Window window;
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    bench::runBenchmarks(argc, argv);
    nav.reset();
    return 0;
}
