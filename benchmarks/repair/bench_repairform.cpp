// Three 12-megapixel photos from disk through the new repair form: the full
// decode the upload needs, the strip's thumbnails, the JPEG at the form's
// quality, the multipart bodies, and the whole pick, save and upload to a
// loopback server. Beside the times: peak memory (VmHWM, reset before each
// benchmark) and the longest pauses of the run loop while the three photos
// are picked (until their thumbnails show) and while the upload runs, which
// is how long the window or the status-bar progress could not move.

#include "BenchMain.h"
#include "PauseMeter.h"
#include "PeakMemory.h"
#include "net/Edition.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/JpegEncoder.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/StatusBarOverlay.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "support/TestServer.h"
#include "ui/Session.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kPhotos = 3;
const QSize kPhotoSize(4000, 3000);
const QString kUpload = QStringLiteral("/UploadServlet");

QTemporaryDir *dir = nullptr;
QStringList files;
testsupport::TestServer *server = nullptr;
std::shared_ptr<platform::NavigationController> nav;

void reportPeak(benchmark::State &state)
{
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// A camera-like picture: smooth shading with grain, so the JPEG on disk
// has a photo's size (a few MB), not a flat colour's.
void writePhotos()
{
    QImage image(kPhotoSize, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x / 16 + grain) & 0xff, (y / 12 + grain) & 0xff, ((x + y) / 28 + grain) & 0xff);
        }
    }
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = dir->filePath(QStringLiteral("photo%1.jpg").arg(i));
        image.save(path, "JPEG", 92);
        files << path;
    }
}

void BM_DecodePhoto(benchmark::State &state)
{
    bench::resetPeak();
    for (auto _ : state) {
        QImage image = platform::PickedImage::fromFile(files[0]).decode();
        benchmark::DoNotOptimize(image.constBits());
    }
    reportPeak(state);
}

// The strip's thumbnail, decoded small from the file.
void BM_Thumbnail(benchmark::State &state)
{
    bench::resetPeak();
    for (auto _ : state) {
        QImage thumb = platform::PickedImage::fromFile(files[0]).decode(QSize(150, 150), Qt::IgnoreAspectRatio);
        benchmark::DoNotOptimize(thumb.constBits());
    }
    reportPeak(state);
}

void BM_EncodeJpeg(benchmark::State &state)
{
    const QImage image = platform::PickedImage::fromFile(files[0]).decode();
    bench::resetPeak();
    QByteArray bytes;
    for (auto _ : state)
        bytes = platform::jpegRepresentation(image, StudentRepairFormNewViewController::kJpegQuality);
    state.counters["jpeg_KiB"] = bytes.size() / 1024.0;
    reportPeak(state);
}

void BM_MultipartBody(benchmark::State &state)
{
    const QByteArray jpeg = platform::jpegRepresentation(platform::PickedImage::fromFile(files[0]).decode(),
                                                         StudentRepairFormNewViewController::kJpegQuality);
    for (auto _ : state) {
        QByteArray body =
            platform::HttpClient::multipartBody({{QStringLiteral("formId"), QStringLiteral("777")}}, jpeg);
        benchmark::DoNotOptimize(body.constData());
    }
}

using bench::PauseMeter;

// Whether the form's strip shows every photo's thumbnail.
bool thumbnailsShown(StudentRepairFormNewViewController &form, int count)
{
    const QList<QLabel *> thumbs =
        form.imageScrollView->contentView()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (thumbs.size() != count)
        return false;
    for (const QLabel *thumb : thumbs)
        if (thumb->pixmap().isNull())
            return false;
    return true;
}

// The whole road: pick three photos, save, upload, until the finish message.
void BM_SaveAndUpload(benchmark::State &state)
{
    bench::resetPeak();
    qint64 longestPause = 0;
    qint64 longestPickPause = 0;
    int progressSteps = 0;
    qint64 uploadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server->clear();
        server->setJson(QStringLiteral("/itemInfo/findPItem.action"), R"({"data":[{"itemId":"1","itemName":"水电"}]})");
        server->setJson(QStringLiteral("/itemInfo/findItem.action"), R"({"data":[{"itemId":"2","itemName":"灯"}]})");
        server->setJson(QStringLiteral("/repairFormInfo/save.action"), R"({"data":"777"})");
        server->setJson(kUpload, R"({"success":true})");
        auto form = std::make_shared<StudentRepairFormNewViewController>();
        form->selectIndex = 1;
        nav->pushViewController(form, false);
        QElapsedTimer wait;
        wait.start();
        while (form->choices().choice(RepairFormChoices::List::SmallItem).isEmpty() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        state.ResumeTiming();

        // Each file as a tap in the library hands it over, one after the other.
        {
            PauseMeter picking;
            platform::ImagePickerController picker(platform::ImagePickerController::SourceType::PhotoLibrary);
            picker.setDelegate(form.get());
            for (const QString &file : files) {
                picker.chooseFile(file);
                QCoreApplication::processEvents();
            }
            wait.restart();
            while (!thumbnailsShown(*form, kPhotos) && wait.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            picking.stop();
            longestPickPause = qMax(longestPickPause, picking.longestMs());
            if (!thumbnailsShown(*form, kPhotos))
                state.SkipWithError("the thumbnails did not show");
        }

        platform::StatusBarOverlay *overlay = platform::StatusBarOverlay::shared();
        QObject::connect(overlay, &platform::StatusBarOverlay::progressChanged, overlay,
                         [&progressSteps](double p) { progressSteps += p > 0 && p < 1; });
        PauseMeter uploading;
        bool finished = false;
        QObject::connect(overlay, &platform::StatusBarOverlay::messagePosted, overlay,
                         [&finished](const QString &m) { finished |= m == QStringLiteral("图片上传成功"); });
        QElapsedTimer upload;
        upload.start();
        form->submit();
        wait.restart();
        while (!finished && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        uploading.stop();
        longestPause = qMax(longestPause, uploading.longestMs());
        uploadMs += upload.elapsed();
        QObject::disconnect(overlay, nullptr, nullptr, nullptr);
        if (!finished || server->requestCount(kUpload) != kPhotos)
            state.SkipWithError("the upload did not finish");
        state.PauseTiming();
        nav->popToRootViewControllerAnimated(false);
        form.reset();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
    // From the submit to the finish message: save, JPEGs, the three posts.
    state.counters["upload_ms"] = benchmark::Counter(double(uploadMs), benchmark::Counter::kAvgIterations);
    state.counters["longest_pause_ms"] = double(longestPause);
    state.counters["pick_pause_ms"] = double(longestPickPause);
    state.counters["progress_steps"] = benchmark::Counter(progressSteps, benchmark::Counter::kAvgIterations);
    reportPeak(state);
}

// The whole road first, so its peak is not the leftover of another's.
BENCHMARK(BM_SaveAndUpload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MultipartBody)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    platform::NavigationController::transitionDurationMs = 0;

    QTemporaryDir temp;
    dir = &temp;
    writePhotos();

    testsupport::TestServer loopback;
    server = &loopback;
    if (!loopback.listen())
        return 1;
    net::Edition::current().setServerBaseURL(loopback.baseUrl());

    ui::Session session;
    platform::Images::setSkinName(QStringLiteral("new"));
    session.loginUserModel = std::make_shared<UserModel>(
        QStringLiteral("1001"), QStringLiteral("学生"), QStringLiteral("张三"), QStringLiteral("13800000000"),
        QStringLiteral("1203"), QStringLiteral("1号楼1203"), QStringLiteral("student"));
    nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    platform::Window window;
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    bench::runBenchmarks(argc, argv);
    nav.reset();
    return 0;
}
