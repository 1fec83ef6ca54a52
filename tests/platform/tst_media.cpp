// The platform action sheet, the picture picker, the JPEG encoder and the
// status-bar message overlay.
#include "platform/media/CameraView.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/JpegEncoder.h"
#include "platform/screens/Window.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/StatusBarOverlay.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace platform;

namespace {

struct PickerEvents : ImagePickerControllerDelegate {
    QList<QImage> picked;
    int cancels = 0;
    bool dismissOnReport = true;
    void imagePickerDidFinishPicking(ImagePickerController *picker, const QImage &image) override
    {
        picked << image;
        if (dismissOnReport)
            picker->dismiss(true);
    }
    void imagePickerDidCancel(ImagePickerController *picker) override
    {
        ++cancels;
        if (dismissOnReport)
            picker->dismiss(true);
    }
};

QFileDialog *openDialog()
{
    return qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
}

// Chooses the file as a user would: its name, then the dialog's open button.
void choose(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open), Qt::LeftButton);
}

// Noise in colour resists compression, so the quality shows in the size.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            image.setPixel(i, y, x >> 8);
        }
    return image;
}

} // namespace

class TestMedia : public QObject {
    Q_OBJECT
    std::unique_ptr<Window> window;

private slots:
    void init()
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        ImagePickerController::cameraAvailable = {};
    }
    void cleanup() { window.reset(); }

    void actionSheetNumbersCancelLast()
    {
        QList<int> pressed;
        ActionSheet *sheet =
            ActionSheet::show(QString(), QStringLiteral("取消"), {QStringLiteral("拍照"), QStringLiteral("用户相册")},
                              [&](int i) { pressed << i; });
        QCOMPARE(sheet->parentWidget(), window.get());
        QCOMPARE(sheet->buttonTitles(),
                 QStringList({QStringLiteral("拍照"), QStringLiteral("用户相册"), QStringLiteral("取消")}));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        // An empty title shows no title line: the only labels are the buttons.
        QVERIFY(sheet->findChildren<QLabel *>().isEmpty());
        QList<QPushButton *> buttons = sheet->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 3);
        // The cancel button sits at the bottom, below the others.
        QVERIFY(buttons[2]->mapTo(window.get(), QPoint()).y() > buttons[1]->mapTo(window.get(), QPoint()).y());
        QVERIFY(buttons[2]->mapTo(window.get(), QPoint(0, buttons[2]->height())).y() <= window->height());
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(pressed, QList<int>({1}));
        QVERIFY(!sheet->isVisible());

        ActionSheet *titled =
            ActionSheet::show(QStringLiteral("<b>标题</b>"), QStringLiteral("取消"), {}, [&](int i) { pressed << i; });
        QCOMPARE(titled->findChildren<QLabel *>().value(0)->text(), QStringLiteral("<b>标题</b>"));
        QCOMPARE(titled->findChildren<QLabel *>().value(0)->textFormat(), Qt::PlainText);
        titled->pressButton(7); // no such button
        QVERIFY(titled->isVisible());
        titled->pressButton(0);
        QCOMPARE(pressed, QList<int>({1, 0}));
    }

    void jpegQualityScale_data()
    {
        QTest::addColumn<double>("phone");
        QTest::addColumn<int>("qt");
        QTest::newRow("0.001 rounds to Qt's lowest") << 0.001 << 0;
        QTest::newRow("0.1") << 0.1 << 10;
        QTest::newRow("0.755") << 0.755 << 76;
        QTest::newRow("best") << 1.0 << 100;
        QTest::newRow("above the scale") << 3.0 << 100;
        QTest::newRow("below the scale") << -1.0 << 0;
        QTest::newRow("not a number") << qQNaN() << 0;
    }
    void jpegQualityScale()
    {
        QFETCH(double, phone);
        QFETCH(int, qt);
        QCOMPARE(jpegQuality(phone), qt);
    }

    void jpegEncodes()
    {
        const QImage image = noise(200, 120);
        const QByteArray low = jpegRepresentation(image, 0.001);
        const QByteArray high = jpegRepresentation(image, 1.0);
        QVERIFY(low.startsWith("\xFF\xD8\xFF"));
        QVERIFY2(low.size() * 4 < high.size(), qPrintable(QStringLiteral("%1 vs %2").arg(low.size()).arg(high.size())));
        QImage back;
        QVERIFY(back.loadFromData(low, "JPEG"));
        QCOMPARE(back.size(), image.size());
        // A picture with alpha is flattened, not refused.
        QImage alpha(10, 10, QImage::Format_ARGB32);
        alpha.fill(Qt::transparent);
        QVERIFY(!jpegRepresentation(alpha, 0.5).isEmpty());
        QVERIFY(jpegRepresentation(QImage(), 0.5).isEmpty());
    }

    void jpegEncodesOffTheMainThread()
    {
        const QImage image = noise(64, 48);
        QByteArray got;
        QObject context;
        jpegRepresentationAsync(image, 0.001, &context, [&](const QByteArray &bytes) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            got = bytes;
        });
        QTRY_VERIFY(!got.isEmpty());
        QCOMPARE(got, jpegRepresentation(image, 0.001));

        // A context gone before the bytes come hears nothing.
        bool called = false;
        auto gone = std::make_unique<QObject>();
        jpegRepresentationAsync(image, 0.5, gone.get(), [&](const QByteArray &) { called = true; });
        gone.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!called);
    }

    void libraryPicksThroughTheDialog()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.png"));
        QImage source(30, 20, QImage::Format_RGB32);
        source.fill(Qt::red);
        QVERIFY(source.save(photo));
        const QString text = dir.filePath(QStringLiteral("note.png"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }

        PickerEvents events;
        ImagePickerController picker(ImagePickerController::SourceType::PhotoLibrary);
        QVERIFY(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
        picker.setDelegate(&events);

        picker.present(true);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog, picker.fileDialog());
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        choose(dialog, photo);
        QCOMPARE(events.picked.size(), 1);
        QCOMPARE(events.picked[0].size(), QSize(30, 20));
        QCOMPARE(events.picked[0].pixelColor(5, 5), QColor(Qt::red));
        QTRY_VERIFY(!picker.fileDialog());
        QVERIFY(!picker.isPresented());

        // A file that is no picture attaches nothing: the picker reports a cancel.
        picker.present(true);
        QTRY_VERIFY((dialog = openDialog()));
        choose(dialog, text);
        QCOMPARE(events.picked.size(), 1);
        QCOMPARE(events.cancels, 1);

        picker.present(true);
        QTRY_VERIFY((dialog = openDialog()));
        dialog->reject();
        QCOMPARE(events.cancels, 2);
        QCOMPARE(events.picked.size(), 1);
    }

    void libraryTurnsPicturesUpright()
    {
        // A JPEG whose orientation tag says "turn right": a 40 x 20 file
        // that the camera meant as 20 x 40.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QByteArray jpeg = jpegRepresentation(wide, 0.9);
        // APP1 Exif with one IFD entry: orientation (0x0112) = 6.
        const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                                    "0001"
                                                    "011200030000000100060000"
                                                    "00000000");
        QByteArray app1 = "Exif" + QByteArray(2, '\0') + tiff;
        const int len = app1.size() + 2;
        app1.prepend(char(len & 0xff)).prepend(char(len >> 8)).prepend("\xFF\xE1");
        jpeg.insert(2, app1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
        f.close();
        QCOMPARE(ImagePickerController::loadImage(path).size(), QSize(20, 40));
    }

    void cameraAvailability()
    {
        using Source = ImagePickerController::SourceType;
        ImagePickerController::cameraAvailable = [] { return false; };
        QVERIFY(!ImagePickerController::isSourceTypeAvailable(Source::Camera));
        QVERIFY(ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
        ImagePickerController::cameraAvailable = [] { return true; };
        QVERIFY(ImagePickerController::isSourceTypeAvailable(Source::Camera));

        // The viewfinder covers the window; its picture and cancel reach the delegate.
        PickerEvents events;
        ImagePickerController picker(Source::Camera);
        picker.setDelegate(&events);
        picker.present(true);
        CameraView *view = picker.cameraView();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->geometry(), window->rect());
        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        QCOMPARE(events.cancels, 1);
        QTRY_VERIFY(!picker.cameraView());

        picker.present(true);
        QImage shot(8, 8, QImage::Format_RGB32);
        shot.fill(Qt::green);
        picker.finishPicking(shot);
        QCOMPARE(events.picked.size(), 1);
        QTRY_VERIFY(!picker.cameraView());
    }

    void overlayShowsProgressAndFinishes()
    {
        StatusBarOverlay *overlay = StatusBarOverlay::shared();
        QVERIFY(overlay);
        QCOMPARE(StatusBarOverlay::shared(), overlay);
        QCOMPARE(overlay->parentWidget(), window.get());
        QCOMPARE(overlay->geometry(), window->statusBar()->geometry());
        QVERIFY(!overlay->isShowingMessage());
        QSignalSpy progress(overlay, &StatusBarOverlay::progressChanged);
        QSignalSpy hidden(overlay, &StatusBarOverlay::hidden);

        overlay->postImmediateMessage(QStringLiteral("图片上传中..."), true);
        QVERIFY(overlay->isShowingMessage());
        QCOMPARE(overlay->message(), QStringLiteral("图片上传中..."));
        overlay->setProgress(0.5);
        overlay->setProgress(7);
        QCOMPARE(overlay->progress(), 1.0);
        overlay->postImmediateFinishMessage(QStringLiteral("图片上传成功"), 2.0, true);
        QCOMPARE(overlay->message(), QStringLiteral("图片上传成功"));
        QCOMPARE(overlay->finishIntervalMs(), 2000);
        QVERIFY(overlay->isShowingMessage());
        QCOMPARE(hidden.count(), 0);

        // A message posted while the finish message stands keeps the overlay up.
        overlay->postImmediateMessage(QStringLiteral("again"), false);
        QCOMPARE(overlay->finishIntervalMs(), 0);
        overlay->postImmediateFinishMessage(QStringLiteral("done"), 0, false);
        QTRY_COMPARE(hidden.count(), 1);
        QVERIFY(!overlay->isShowingMessage());
        QList<double> seen;
        for (const QList<QVariant> &args : progress)
            seen << args[0].toDouble();
        QCOMPARE(seen, QList<double>({0.0, 0.5, 1.0}));

        // The next run starts from no progress; the detail view lists every message.
        overlay->postImmediateMessage(QStringLiteral("next"), true);
        QCOMPARE(overlay->progress(), 0.0);
        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(overlay->detailView());
        QCOMPARE(overlay->detailView()->text(), QStringLiteral("图片上传中...\n图片上传成功\nagain\ndone\nnext"));
        QTest::mouseClick(overlay, Qt::LeftButton);
        QTRY_VERIFY(!overlay->detailView());
        overlay->setDetailViewMode(StatusBarOverlay::DetailViewMode::Custom);
        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(!overlay->detailView());
    }

    void overlayBelongsToItsWindow()
    {
        StatusBarOverlay *first = StatusBarOverlay::shared();
        QPointer<StatusBarOverlay> guard(first);
        window.reset();
        QVERIFY(!guard);
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        StatusBarOverlay *second = StatusBarOverlay::shared();
        QCOMPARE(second->parentWidget(), window.get());
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
