// The platform action sheet, the picture picker, the JPEG encoder and the
// status-bar message overlay.
#include "platform/core/Application.h"
#include "platform/core/ImageDecoder.h"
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
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace platform;

namespace {

// Records what a picker reports so a test can check it afterwards. Picks and cancels are kept
// apart, which lets a test assert that a tap raised one and left the other alone.
struct PickerEvents : ImagePickerControllerDelegate {
    QList<PickedImage> picked;
    int cancels = 0;
    bool dismissOnReport = true;
    void imagePickerDidFinishPicking(ImagePickerController *picker, const PickedImage &image) override
    {
        picked << image;
        // The picker is dismissed from inside its own callback, so the view is still on the call
        // stack here. Tests therefore wait for libraryView() or cameraView() to become null
        // instead of checking at once.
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

// A well-formed picture that is vector, not raster. It must be left out of the library listing and
// refused by the decoder, even under a .png name.
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>";

// A picture file of one colour, modified `age` seconds ago.
QString writePicture(const QDir &dir, const QString &name, const QColor &colour, int age = 0, QSize size = {30, 20})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // The suffix of `name` chooses the format, so .png keeps colours exact and .jpg does not. A
    // failed save gives an empty path.
    if (!image.save(path))
        return {};
    QFile file(path);
    // The time can only be set on an open file. ReadWrite does not truncate, so the picture just
    // saved survives the reopening.
    file.open(QIODevice::ReadWrite);
    // The library sorts by this time. Ages of 60 and 0 put the second picture a minute ahead,
    // whatever order the files were written in.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes a rewrite replace the old contents whole, which is how a test turns a listed
    // picture into plain text under the same name.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Taps a picture's cell in the library, as a user would.
bool tapPicture(PhotoLibraryView *library, const QString &path)
{
    const QRect cell = library->cellRect(path);
    // A path without a cell fails the caller's check here instead of sending a click to some other
    // place in the grid.
    if (cell.isEmpty())
        return false;
    // An item view takes its mouse events on the viewport, and cellRect() is in viewport
    // coordinates, so the centre needs no mapping.
    QTest::mouseClick(library->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

// Every text a screen shows: its labels, buttons and window titles.
QStringList shownTexts(QWidget *screen)
{
    // isVisibleTo() asks whether a widget would show once the screen does, so a label hidden on
    // purpose is left out. Empty texts are dropped before the list is returned, which keeps
    // failure messages readable.
    QStringList texts;
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (label->isVisibleTo(screen))
            texts << label->text();
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(screen))
            texts << button->text();
    texts << screen->windowTitle();
    texts.removeAll(QString());
    return texts;
}

// Only A-Z and a-z count. Digits, punctuation and Chinese text pass, so a true result means some
// text was left untranslated.
bool hasLatinLetters(const QStringList &texts)
{
    return texts.join(QString()).contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// Noise in colour resists compression, so the quality shows in the size.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run, so size comparisons and byte-for-byte
    // comparisons are repeatable.
    quint32 x = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. From 12345 the
            // first step gives 87628868.
            x = x * 1664525u + 1013904223u;
            // Dropping the low 8 bits, the least random ones, leaves 24 bits for red, green and
            // blue. The first value becomes 342300, or 0x05391C: red 5, green 57, blue 28.
            image.setPixel(i, y, x >> 8);
        }
    return image;
}

// Looks for a piece of a path in the process's own memory map, so a version suffix after ".so"
// still matches. An unreadable map also gives false, but the positive checks in the same test
// would then fail.
bool isMapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test and each data row. Every test thus gets a fresh key window, and the sheets,
// pickers and overlays it opens attach to that window. The load test has to stay ahead of the
// others, because a library once mapped would spoil its first checks.
class TestMedia : public QObject {
    Q_OBJECT
    std::unique_ptr<Window> window;

private slots:
    // Done once for the whole run. The checks that Qt's own folder dialog is in Chinese depend on
    // it, and a failure here stops all the tests.
    void initTestCase() { QVERIFY(Application::installQtTranslations()); }

    void init()
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        // Both settings are static and outlive a test. Clearing them drops a stubbed camera answer
        // and a folder whose temporary directory has since been deleted.
        ImagePickerController::cameraAvailable = {};
        images::setPicturesFolder(QString());
    }
    // Destroying the window also destroys its child widgets, so no sheet or overlay carries over
    // into the next test.
    void cleanup() { window.reset(); }

    // First, before anything asks for the devices: the program runs without
    // Qt Multimedia until the camera (or a recorder or player) is wanted, and
    // without libcurl and Qt Network until it sends a request.
    void nothingLoadsBeforeItIsWanted()
    {
        // init() has already built and shown a window by now, so these checks also cover what
        // ordinary start-up pulls in.
        QVERIFY(!isMapped("/libcurl.so"));
        QVERIFY(!isMapped("libQt6Network.so"));
        QVERIFY(!isMapped("libQt6Multimedia.so"));
        QVERIFY(!isMapped("libtarvex_mediadevices.so"));
        // The answer is ignored, since it depends on the machine. The call matters for its side
        // effect: asking about the camera loads the device library, which brings in Qt Multimedia.
        ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera);
        QVERIFY(isMapped("libtarvex_mediadevices.so"));
        QVERIFY(isMapped("libQt6Multimedia.so"));
    }

    void actionSheetNumbersCancelLast()
    {
        QList<int> pressed;
        // Cancel is passed ahead of the other titles but numbered after them: the two choices are
        // 0 and 1, and cancel is 2.
        ActionSheet *sheet =
            ActionSheet::show(QString(), QStringLiteral("取消"), {QStringLiteral("拍照"), QStringLiteral("用户相册")},
                              [&](int i) { pressed << i; });
        QCOMPARE(sheet->parentWidget(), window.get());
        QCOMPARE(sheet->buttonTitles(),
                 QStringList({QStringLiteral("拍照"), QStringLiteral("用户相册"), QStringLiteral("取消")}));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        // An empty title shows no title line: the only labels are the buttons.
        QVERIFY(sheet->findChildren<QLabel *>().isEmpty());
        // The checks below index this list by button number, so they rely on the buttons being
        // children in the same order as buttonTitles().
        QList<QPushButton *> buttons = sheet->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 3);
        // The cancel button sits at the bottom, below the others.
        QVERIFY(buttons[2]->mapTo(window.get(), QPoint()).y() > buttons[1]->mapTo(window.get(), QPoint()).y());
        // Maps the button's bottom edge, not its top, to prove that the whole button fits inside
        // the window.
        QVERIFY(buttons[2]->mapTo(window.get(), QPoint(0, buttons[2]->height())).y() <= window->height());
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(pressed, QList<int>({1}));
        QVERIFY(!sheet->isVisible());

        // With no other titles, cancel is the only button and takes index 0.
        ActionSheet *titled =
            ActionSheet::show(QStringLiteral("<b>标题</b>"), QStringLiteral("取消"), {}, [&](int i) { pressed << i; });
        QCOMPARE(titled->findChildren<QLabel *>().value(0)->text(), QStringLiteral("<b>标题</b>"));
        // The title must be plain text, or the label would read the tags as formatting and show
        // bold text without them.
        QCOMPARE(titled->findChildren<QLabel *>().value(0)->textFormat(), Qt::PlainText);
        // An index out of range is ignored: nothing is reported and the sheet stays up. The final
        // list {1, 0} confirms that 7 never reached the callback.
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
        // 0.755 scales to 75.5 and must round to 76, where cutting off the fraction would give 75.
        QTest::newRow("0.755") << 0.755 << 76;
        QTest::newRow("best") << 1.0 << 100;
        QTest::newRow("above the scale") << 3.0 << 100;
        QTest::newRow("below the scale") << -1.0 << 0;
        // Comparisons with NaN are false, so a range check alone need not catch it. This row pins
        // the result to 0.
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
        // A JPEG stream opens with the two-byte start marker FF D8, and FF begins the next marker.
        QVERIFY(low.startsWith("\xFF\xD8\xFF"));
        // On noise the lowest quality must come out at less than a quarter of the best one's size,
        // which shows that the quality argument reaches the encoder.
        QVERIFY2(low.size() * 4 < high.size(), qPrintable(QStringLiteral("%1 vs %2").arg(low.size()).arg(high.size())));
        QImage back;
        QVERIFY(back.loadFromData(low, "JPEG"));
        QCOMPARE(back.size(), image.size());
        // A picture with alpha is flattened, not refused.
        QImage alpha(10, 10, QImage::Format_ARGB32);
        alpha.fill(Qt::transparent);
        QVERIFY(!jpegRepresentation(alpha, 0.5).isEmpty());
        // A null image has nothing to encode and gives empty bytes, so callers can take an empty
        // result as failure.
        QVERIFY(jpegRepresentation(QImage(), 0.5).isEmpty());
    }

    void jpegEncodesOffTheMainThread()
    {
        const QImage image = noise(64, 48);
        QByteArray got;
        QObject context;
        jpegRepresentationAsync(image, 0.001, &context, [&](const QByteArray &bytes) {
            // The encoding may run on a worker, but the callback must come back on the main
            // thread. A failed QCOMPARE returns only from this lambda, leaving `got` empty so that
            // the wait below fails too.
            QCOMPARE(QThread::currentThread(), qApp->thread());
            got = bytes;
        });
        // The waiting loop runs the event loop, which delivers the callback. A single plain check
        // here would look before anything could arrive.
        QTRY_VERIFY(!got.isEmpty());
        QCOMPARE(got, jpegRepresentation(image, 0.001));

        // A context gone before the bytes come hears nothing.
        bool called = false;
        auto gone = std::make_unique<QObject>();
        jpegRepresentationAsync(image, 0.5, gone.get(), [&](const QByteArray &) { called = true; });
        gone.reset();
        // Both steps are needed for the last check to mean something. The first lets the encoding
        // finish, the second delivers any call it queued; without them `called` could be false
        // merely because it was too early.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!called);
    }

    // The library: the folder's pictures newest first, decoded small, in
    // Chinese; a tap hands out the file, a file that is no picture (any
    // more) attaches nothing.
    void libraryPicksFromItsFolder()
    {
        QTemporaryDir dir;
        const QString older = writePicture(dir.path(), QStringLiteral("older.png"), Qt::red, 60);
        const QString newer = writePicture(dir.path(), QStringLiteral("newer.jpg"), Qt::blue, 0, {400, 300});
        // Two decoys: text under a picture's name, and a picture that is not raster. Neither may
        // be counted, so the listing must hold 2 of the 4 files.
        writeFile(dir.filePath(QStringLiteral("note.png")), "not a picture");
        writeFile(dir.filePath(QStringLiteral("vector.svg")), kSvg);
        images::setPicturesFolder(dir.path());

        PickerEvents events;
        ImagePickerController picker(ImagePickerController::SourceType::PhotoLibrary);
        QVERIFY(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
        picker.setDelegate(&events);
        picker.present(true);
        PhotoLibraryView *library = picker.libraryView();
        QVERIFY(library);
        QCOMPARE(library->parentWidget(), window.get());
        QCOMPARE(library->geometry(), window->rect());
        // The folder is listed in the background, so the count and the cell positions mean nothing
        // until this turns false.
        QTRY_VERIFY(!library->isListing());
        QCOMPARE(library->photoCount(), 2);
        // Newest first, left to right.
        QCOMPARE(library->cellRect(newer).y(), library->cellRect(older).y());
        QVERIFY(library->cellRect(newer).x() < library->cellRect(older).x());
        // Cells can exist before their thumbnails do. Grabbing the window earlier could catch
        // blank cells.
        QTRY_COMPARE(library->thumbnailsDecoded(), 2);
        const QImage shown = window->grab().toImage();
        const QPoint first = library->gridView()->viewport()->mapTo(window.get(), library->cellRect(newer).center());
        const QPoint second = library->gridView()->viewport()->mapTo(window.get(), library->cellRect(older).center());
        // JPEG shifts colours slightly, so blue is checked within a margin, while the PNG beside
        // it must match exactly.
        QVERIFY(shown.pixelColor(first).blue() > 240 && shown.pixelColor(first).red() < 16); // JPEG
        QCOMPARE(shown.pixelColor(second), QColor(Qt::red));
        QCOMPARE(library->titleLabel()->text(), QStringLiteral("相册"));
        QVERIFY2(!hasLatinLetters(shownTexts(library)), qPrintable(shownTexts(library).join('|')));

        QVERIFY(tapPicture(library, older));
        QCOMPARE(events.picked.size(), 1);
        // The pick carries the file, not the thumbnail, so decode() gives the original 30 x 20
        // picture.
        QCOMPARE(events.picked[0].filePath(), older);
        QCOMPARE(events.picked[0].decode().size(), QSize(30, 20));
        QCOMPARE(events.picked[0].decode().pixelColor(5, 5), QColor(Qt::red));
        QTRY_VERIFY(!picker.libraryView());
        QVERIFY(!picker.isPresented());

        // A file that stopped being a picture after the listing reports a cancel.
        picker.present(true);
        // Each presentation makes its own view, and the earlier one is gone, so the pointer has to
        // be fetched again.
        library = picker.libraryView();
        QTRY_VERIFY(!library->isListing());
        // Rewritten after the listing, the file still has its cell. The tap must therefore look at
        // the bytes again: it adds a cancel and leaves the picks at 1.
        writeFile(older, "not a picture any more");
        QVERIFY(tapPicture(library, older));
        QCOMPARE(events.picked.size(), 1);
        QCOMPARE(events.cancels, 1);

        // Presented again without waiting for the previous view to go. The last check searches the
        // whole window, so it covers both views.
        picker.present(true);
        QTest::mouseClick(picker.libraryView()->cancelButton(), Qt::LeftButton);
        QCOMPARE(events.cancels, 2);
        QCOMPARE(events.picked.size(), 1);
        QTRY_VERIFY(!window->findChild<PhotoLibraryView *>());
    }

    // An empty library says so and offers another folder, chosen in Qt's own
    // dialog in Chinese; the other folder's pictures can be picked.
    void libraryOffersAnotherFolder()
    {
        QTemporaryDir empty;
        QTemporaryDir other;
        const QString photo = writePicture(other.path(), QStringLiteral("elsewhere.png"), Qt::green);
        images::setPicturesFolder(empty.path());
        PickerEvents events;
        ImagePickerController picker(ImagePickerController::SourceType::PhotoLibrary);
        picker.setDelegate(&events);
        picker.present(true);
        PhotoLibraryView *library = picker.libraryView();
        QTRY_VERIFY(!library->isListing());
        QVERIFY(library->emptyLabel()->isVisible());
        QCOMPARE(library->emptyLabel()->text(), QStringLiteral("相册中没有照片"));
        // The message takes the grid's place; the two are not shown together.
        QVERIFY(!library->gridView()->isVisible());
        QVERIFY(library->otherFolderButton()->isVisible());
        QVERIFY2(!hasLatinLetters(shownTexts(library)), qPrintable(shownTexts(library).join('|')));

        QTest::mouseClick(library->otherFolderButton(), Qt::LeftButton);
        QFileDialog *dialog = library->folderDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // Qt's own dialog is made of widgets, so its button box can be found and clicked below,
        // and its texts come from the installed translations. A native dialog would offer neither.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->width() <= window->width());
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QStringList buttonTexts;
        // Qt's Chinese texts keep their shortcut letter, as in "选择(&C)".
        for (QAbstractButton *b : buttons->buttons())
            buttonTexts << b->text().remove(QRegularExpression(QStringLiteral("\\(&\\w\\)")));
        // The shortcut is stripped first because its Latin letter would fail this check: "选择(&C)"
        // is compared as "选择".
        QVERIFY2(!hasLatinLetters(buttonTexts), qPrintable(buttonTexts.join('|')));
        // The dialog is steered by code, but the choice is confirmed with a real click, so the
        // path from its button back to the library is exercised.
        dialog->setDirectory(other.path());
        dialog->selectFile(other.path());
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        QTRY_VERIFY(!library->folderDialog());
        QCOMPARE(library->folder(), other.path());
        QTRY_COMPARE(library->photoCount(), 1);
        // For a folder the user chose, the title is the folder's name instead of the default
        // title.
        QCOMPARE(library->titleLabel()->text(), QFileInfo(other.path()).fileName());
        QVERIFY(tapPicture(library, photo));
        QCOMPARE(events.picked.size(), 1);
        QCOMPARE(events.picked[0].filePath(), photo);
    }

    // A large folder decodes only the cells in view (and a row beside
    // them); the rest come as they scroll in.
    void libraryDecodesWhatIsInView()
    {
        QTemporaryDir dir;
        QStringList paths;
        // Picture i is i seconds old and coloured (i, 0, 255 - i). `paths` therefore runs newest
        // first like the grid, and a cell's colour tells which picture it shows.
        for (int i = 0; i < 160; ++i)
            paths << writePicture(dir.path(), QStringLiteral("%1.png").arg(i), QColor(i, 0, 255 - i), i, {8, 8});
        images::setPicturesFolder(dir.path());
        ImagePickerController picker(ImagePickerController::SourceType::PhotoLibrary);
        picker.present(true);
        PhotoLibraryView *library = picker.libraryView();
        QTRY_COMPARE(library->photoCount(), 160);
        // Waits for at least one row of four and for the work to stop, so the upper limit below is
        // tested on a settled count.
        QTRY_VERIFY(library->thumbnailsDecoded() >= 4 && !library->isDecoding());
        // The division counts whole rows, each a cell plus a gap of 4. The 3 extra rows allow for
        // rows cut off at an edge and for the neighbours decoded ahead.
        const int rows = library->gridView()->viewport()->height() / (PhotoLibraryView::cellSide + 4) + 3;
        QVERIFY2(library->thumbnailsDecoded() <= rows * 4, qPrintable(QString::number(library->thumbnailsDecoded())));
        // The oldest is the last cell.
        library->gridView()->scrollToBottom();
        // Taken after the scroll, because cell rectangles move with the contents.
        const QRect cell = library->cellRect(paths.last());
        QVERIFY(library->gridView()->viewport()->rect().contains(cell.center()));
        const QPoint at = library->gridView()->viewport()->mapTo(window.get(), cell.center());
        // Picture 159 has the colour (159, 0, 96). The window is grabbed anew on each try until
        // the newly visible cell has been decoded.
        QTRY_COMPARE(window->grab().toImage().pixelColor(at), QColor(159, 0, 96));
    }

    // Only raster pictures are decoded, judged by their bytes, and none whose
    // header is larger than the bound.
    void decoderTakesBoundedRasterOnly_data()
    {
        // An expected size of 0 x 0 is the size of a null image and stands for a refusal.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded");
        auto encoded = [](const char *format, QSize size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        // Smaller than the 100 x 100 bound, so it keeps its size; pictures are scaled down to fit
        // but not up.
        QTest::newRow("png") << encoded("PNG", {40, 30}) << QSize(40, 30);
        // The tighter side decides: 100 / 400 is 0.25 and 100 / 300 is about 0.33, so both sides
        // are multiplied by 0.25, giving 100 x 75.
        QTest::newRow("jpeg, scaled to the bound") << encoded("JPEG", {400, 300}) << QSize(100, 75);
        QTest::newRow("bmp") << encoded("BMP", {12, 12}) << QSize(12, 12);
        QTest::newRow("svg") << kSvg << QSize(0, 0);
        QByteArray huge = encoded("BMP", {12, 12});
        // The header claims 60000 x 60000 pixels.
        const QByteArray side = QByteArray::fromHex("60ea0000");
        // A BMP keeps its width at byte 18 and its height at byte 22, four bytes each, lowest byte
        // first, so 60 ea 00 00 reads as 0xEA60, or 60000. The pixel data is still that of a 12 x
        // 12 picture, so the refusal must come from the header.
        huge.replace(18, 4, side).replace(22, 4, side);
        QTest::newRow("header over the bound") << huge << QSize(0, 0);
        // A 1 x 1 frame on a 5600 x 5600 screen, which is what gets drawn.
        QTest::newRow("gif screen over the bound")
            << QByteArray::fromHex("474946383961e015e015800000000000ffffff2c00000000010001000002024401003b")
            << QSize(0, 0);
        // The counterpart to the row above: a GIF with a small screen is accepted, so the other
        // one is refused for its size and not its format.
        QTest::newRow("small gif") << QByteArray::fromHex(
                                          "47494638396101000100800000000000ffffff2c00000000010001000002024401003b")
                                   << QSize(1, 1);
        // A correct signature alone is not enough; the header behind it must be readable too.
        QTest::newRow("no picture") << QByteArray("GIF89a but no more") << QSize(0, 0);
    }
    void decoderTakesBoundedRasterOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        QCOMPARE(images::decodeData(bytes, QSize(100, 100)).image.size(), decoded);
        QTemporaryDir dir;
        // A name does not make a picture of other bytes.
        const QString path = dir.filePath(QStringLiteral("named.png"));
        // Each row's bytes go under the same .png name, so the JPEG, BMP and small GIF must be
        // accepted despite the suffix and the SVG refused despite it.
        writeFile(path, bytes);
        QCOMPARE(images::isDecodableFile(path), !decoded.isEmpty());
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
        // The two zero bytes are added separately because a string literal converted to QByteArray
        // ends at its first zero.
        QByteArray app1 = "Exif" + QByteArray(2, '\0') + tiff;
        // A segment's length counts its own two bytes but not the marker. Here that is 6 for the
        // Exif prefix, 26 for the tag data and 2 for the length: 34.
        const int len = app1.size() + 2;
        // Each prepend goes to the very front, so the parts are added in reverse: low byte, high
        // byte, then the marker. The segment starts FF E1 00 22.
        app1.prepend(char(len & 0xff)).prepend(char(len >> 8)).prepend("\xFF\xE1");
        // Offset 2 is just behind the start marker, which has to remain the first thing in the
        // file.
        jpeg.insert(2, app1);
        writeFile(path, jpeg);
        const PickedImage picked = PickedImage::fromFile(path);
        QCOMPARE(picked.decode().size(), QSize(20, 40));
        // Scaled upright too: the bound applies to the turned picture.
        QCOMPARE(picked.decode(QSize(10, 10)).size(), QSize(5, 10));
    }

    void cameraAvailability()
    {
        using Source = ImagePickerController::SourceType;
        // A stub stands in for the device query, so both answers can be tested on a machine with
        // or without a camera. The photo library's answer must not depend on it.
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
        // Hands over a picture directly, in place of a real shot, so the path to the delegate is
        // tested without a device.
        picker.finishPicking(PickedImage::fromImage(shot));
        QCOMPARE(events.picked.size(), 1);
        // A picture held in memory comes back pixel for pixel, with no lossy encoding on the way.
        QCOMPARE(events.picked[0].decode(), shot);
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
        // The spies are attached before the first message because posting it already reports a
        // progress of 0.0, which the list checked below includes.
        QSignalSpy progress(overlay, &StatusBarOverlay::progressChanged);
        QSignalSpy hidden(overlay, &StatusBarOverlay::hidden);

        overlay->postImmediateMessage(QStringLiteral("图片上传中..."), true);
        QVERIFY(overlay->isShowingMessage());
        QCOMPARE(overlay->message(), QStringLiteral("图片上传中..."));
        overlay->setProgress(0.5);
        // Progress is limited to the top of its range, so 7 is stored and reported as 1.0.
        overlay->setProgress(7);
        QCOMPARE(overlay->progress(), 1.0);
        overlay->postImmediateFinishMessage(QStringLiteral("图片上传成功"), 2.0, true);
        QCOMPARE(overlay->message(), QStringLiteral("图片上传成功"));
        // The interval is given in seconds and kept in milliseconds: 2.0 becomes 2000. Until it
        // runs out the overlay stays up and hidden() is not emitted.
        QCOMPARE(overlay->finishIntervalMs(), 2000);
        QVERIFY(overlay->isShowingMessage());
        QCOMPARE(hidden.count(), 0);

        // A message posted while the finish message stands keeps the overlay up.
        overlay->postImmediateMessage(QStringLiteral("again"), false);
        // A new message clears the pending finish. Otherwise the earlier 2-second interval would
        // hide a message that is still current.
        QCOMPARE(overlay->finishIntervalMs(), 0);
        overlay->postImmediateFinishMessage(QStringLiteral("done"), 0, false);
        // Even an interval of 0 may need the event loop to hide the overlay, hence the wait.
        QTRY_COMPARE(hidden.count(), 1);
        QVERIFY(!overlay->isShowingMessage());
        QList<double> seen;
        for (const QList<QVariant> &args : progress)
            seen << args[0].toDouble();
        // There is no second 0.0, so a message posted while the overlay was still up did not reset
        // the progress.
        QCOMPARE(seen, QList<double>({0.0, 0.5, 1.0}));

        // The next run starts from no progress; the detail view lists every message.
        overlay->postImmediateMessage(QStringLiteral("next"), true);
        QCOMPARE(overlay->progress(), 0.0);
        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(overlay->detailView());
        // The list spans both runs in posting order, so hiding the overlay does not clear the
        // messages.
        QCOMPARE(overlay->detailView()->text(), QStringLiteral("图片上传中...\n图片上传成功\nagain\ndone\nnext"));
        QTest::mouseClick(overlay, Qt::LeftButton);
        QTRY_VERIFY(!overlay->detailView());
        // In this mode a tap must not open the built-in detail view.
        overlay->setDetailViewMode(StatusBarOverlay::DetailViewMode::Custom);
        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(!overlay->detailView());
    }

    void overlayBelongsToItsWindow()
    {
        StatusBarOverlay *first = StatusBarOverlay::shared();
        // The guarded pointer turns null when the overlay is destroyed, so its end can be checked
        // without touching freed memory.
        QPointer<StatusBarOverlay> guard(first);
        window.reset();
        QVERIFY(!guard);
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        // shared() must make an overlay for the new window and not return the destroyed one. The
        // parent is compared, not the two addresses, since a new object may reuse the old address.
        StatusBarOverlay *second = StatusBarOverlay::shared();
        QCOMPARE(second->parentWidget(), window.get());
    }
};

// Supplies main(), which creates the application object before the test object, as widgets need.
// The .moc include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMedia)
#include "tst_media.moc"
