// Picture strip, photo browser and nine-slice image view, with pictures
// served by the loopback server.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/core/ImageDecoder.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/ImageStripView.h"
#include "platform/views/PhotoBrowser.h"
#include "platform/views/StretchableImageView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "support/Pictures.h"
#include "support/TestServer.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using testsupport::ScriptedReply;
using testsupport::TestServer;

namespace {

// Each picture is one flat colour, so a single pixel tells which picture is drawn: picture i has
// kColours[i % 6]. Tests and data sources below write that 6 out, so adding or removing a colour
// means changing them too.
const QList<QColor> kColours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

using testsupport::pngOf;

// Serves "/pic/N.png" in the N-th colour.
void servePictures(TestServer &server, int count)
{
    // Colours wrap after the sixth picture. The callers ask for at most six, so within one test no
    // two served pictures look alike.
    for (int i = 0; i < count; ++i)
        server.setReply(QStringLiteral("/pic/%1.png").arg(i),
                        ScriptedReply::text(200, "image/png", pngOf(kColours[i % kColours.size()])));
}

// Takes the port from the server at the moment of the call, which is why each test calls listen()
// before it builds an address.
QUrl pictureUrl(const TestServer &server, int i)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/pic/%2.png").arg(server.port()).arg(i));
}

// Data source over a plain list of addresses, filled before the browser is opened. The browser
// does not hold it, so a test keeps its own shared_ptr for as long as pages are wanted.
struct Photos : PhotoBrowserDataSource {
    QList<QUrl> urls;
    int numberOfPhotosInPhotoBrowser(PhotoBrowser *) override { return int(urls.size()); }
    std::optional<Photo> photoAtIndex(PhotoBrowser *, int index) override
    {
        // Answers an index on either side of the list with no photo, since indexing a QList out of
        // range is not allowed.
        if (index < 0 || index >= urls.size())
            return std::nullopt;
        return Photo{urls[index]};
    }
};

// A shown window with the order detail's strip of `count` thumbnails of
// the served pictures (by a pattern over six), tagged from 20000; counts
// the addresses the strip asks for.
struct StripWindow {
    // Declared before the strip because the strip is built with this window as its parent; the
    // window then also deletes it.
    QWidget window;
    ImageStripView *strip;
    // A set, so asking twice for the same thumbnail counts once.
    QSet<int> asked;
    // The address callback captures this object and the server by reference, so both have to stay
    // in place and outlive the strip.
    StripWindow(const TestServer &server, int count) : strip(new ImageStripView(&window))
    {
        window.resize(320, 100);
        // Tests work out their click points from this rectangle: window x = 22 + strip x, and 212
        // is the visible width.
        strip->setGeometry(22, 10, 212, 85);
        // Thumbnails are 75 wide at a pitch of 80, leaving gaps of 5. Thumbnail 2 covers x 160 to
        // 234 of the content.
        strip->setImages({count, [](int i) { return QRect(80 * i, 0, 75, 75); },
                          [this, &server](int i) {
                              asked.insert(i);
                              return pictureUrl(server, i % 6);
                          },
                          20000});
        // Four thumbnails make a content of 320, already wider than the visible 212, so even the
        // short strip can scroll by 108.
        strip->setContentSize(QSize(count * 80, 85));
        window.show();
    }
};

// Any number of photos, by a pattern over six pictures; counts what the
// browser asks.
struct ManyPhotos : PhotoBrowserDataSource {
    int count = 0;
    // Copied from the server by the test before the push, since the addresses are put together
    // here without the server at hand.
    quint16 port = 0;
    QSet<int> asked;
    int numberOfPhotosInPhotoBrowser(PhotoBrowser *) override { return count; }
    std::optional<Photo> photoAtIndex(PhotoBrowser *, int index) override
    {
        // Recorded before the range check, so a question beyond either end would also show up in
        // the set.
        asked.insert(index);
        if (index < 0 || index >= count)
            return std::nullopt;
        // Addresses repeat every six photos, so photo 50000 is picture 2 (50000 = 6 * 8333 + 2)
        // and shows blue.
        return Photo{QUrl(QStringLiteral("http://127.0.0.1:%1/pic/%2.png").arg(port).arg(index % 6))};
    }
};

// Drags a page leftwards, as a finger would.
void swipeLeft(QWidget &window)
{
    // Events go to the native window rather than to a widget, so Qt itself finds the widget under
    // the pointer. The handle exists only once the window has been shown.
    QWindow *handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(280, 300));
    // Ten steps of 24 bring the pointer from 280 to 40, which is 240 of a 320 page. The 40 ms
    // before each step make it a gradual drag rather than a jump.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(handle, QPoint(280 - 24 * i, 300), 40);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(40, 300), 40);
}

// Integer halves: a 40 x 30 picture is read at (20, 15). Callers first wait for the picture,
// because an empty image has no pixel to read.
QColor centreColour(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A stack of 320 x 568 in a shown window, to push the browser on.
struct Stack {
    // Declared before nav and so destroyed after it: the stack is let go while the window that
    // parents its view still exists.
    QWidget window;
    std::shared_ptr<NavigationController> nav;
    Stack()
    {
        window.resize(320, 568);
        nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        nav->view()->setParent(&window);
        nav->view()->setGeometry(window.rect());
        // No parent controller hosts this stack, so the pair that tells it of its appearance is
        // sent by hand, before the window is shown.
        nav->beginAppearanceTransition(true, false);
        nav->endAppearanceTransition();
        window.show();
    }
    // Pushes a browser over `photos` without animation. The caller keeps `photos` alive;
    // browserWithoutItsSource shows what the browser reports once they are gone.
    std::shared_ptr<PhotoBrowser> open(const std::shared_ptr<Photos> &photos, int index)
    {
        auto browser = std::make_shared<PhotoBrowser>(photos);
        browser->setDisplayActionButton(true);
        // Set before the push, so the browser opens at this page instead of moving there
        // afterwards.
        browser->setInitialPageIndex(index);
        nav->pushViewController(browser, false);
        return browser;
    }
};

} // namespace

// Qt Test calls the private slots: initTestCase once, init before every test and every data row,
// and a `_data` slot to fill the rows of the test it is named after. Each test makes its own
// server and window, so only static settings and caches carry over. Pictures arrive through the
// event loop, hence the QTRY_ macros wherever one is awaited.
class TestPhotos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These durations are static and hold for every test below. At zero, a check can follow a
        // click or a scroll without waiting for an animation.
        NavigationController::transitionDurationMs = 0;
        ScrollView::defaultAnimatedScrollMs = 0;
        ScrollView::defaultBounceMs = 0;
        ScrollView::defaultDecelerationMs = 0;
        CustomActionSheet::defaultAnimationMs = 0;
        // Turns the standard locations to Qt's test folders, so nothing is written to the user's
        // own.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // Replaces the folder set by an earlier actionButtonSavesThePicture row, whose temporary
        // directory has been deleted by now.
        images::setPicturesFolder(QString());
        // Both caches last for the whole process. A picture left over from an earlier test could
        // appear without a request and upset the request counts.
        AsyncImageView::clearCache();
        PhotoDownloadCache::shared().clear();
    }

    void stripReportsTapsByTag()
    {
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 4);
        StripWindow shown(server, 4);
        ImageStripView *strip = shown.strip;
        QWidget &window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy taps(strip, &ImageStripView::imageTapped);
        const QList<AsyncImageView *> views = strip->imageViews();
        // All four views exist although only 212 of the 320 are visible: views are made for one
        // strip width beyond the edge as well.
        QCOMPARE(views.size(), 4);
        for (AsyncImageView *v : views)
            QTRY_VERIFY(!v->image().isNull());
        QCOMPARE(centreColour(views[2]->image().toImage()), kColours[2]);

        // x = 212 in the window is 190 in the strip, inside thumbnail 2 (160 to 234), hence tag
        // 20002.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(22 + 160 + 30, 40));
        QCOMPARE(taps.size(), 1);
        // takeFirst also empties the spy, so the zero expected after the drag counts the drag
        // alone.
        QCOMPARE(taps.takeFirst().value(0).toInt(), 20002);

        // A drag across the strip scrolls it and is no tap.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 40));
        // Moves 100 to the left, within the 108 the strip can scroll. The press lands on thumbnail
        // 2, so a drag mistaken for a tap would be reported.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window.windowHandle(), QPoint(200 - 10 * i, 40), 20);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 40), 20);
        QVERIFY(strip->contentOffset().x() > 0);
        QCOMPARE(taps.size(), 0);

        strip->clear();
        QVERIFY(strip->imageViews().isEmpty());
    }

    // A strip of any length has views (and loads) only near what is in
    // view; the rest come as it scrolls.
    void stripMakesViewsNearTheView()
    {
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 6);
        constexpr int kImages = 1000;
        StripWindow shown(server, kImages);
        ImageStripView *strip = shown.strip;
        QWidget &window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The strip's width on either side: (212 + 212) / 80 views and a part.
        QCOMPARE(strip->imageViews().size(), 6);
        // The reach ends at 212 + 212 = 424: thumbnail 5 starts at 400 and is in, thumbnail 6
        // starts at 480 and is not asked for.
        QCOMPARE(shown.asked, QSet<int>({0, 1, 2, 3, 4, 5}));
        QTRY_VERIFY(!strip->imageViews()[0]->image().isNull());
        // An upper bound, because only the first picture has been awaited and other loads may
        // still be under way.
        QVERIFY(server.requests().size() <= 6);

        // The far end: 80000 - 212 = 79788. The reach now begins at 79576, inside thumbnail 994,
        // so about six views are due; the bound of 8 leaves a little room.
        strip->setContentOffset(QPointF(kImages * 80 - 212, 0));
        const QList<AsyncImageView *> views = strip->imageViews();
        QVERIFY(views.size() <= 8);
        for (const AsyncImageView *v : views)
            QVERIFY(shown.asked.contains(viewTag(v) - 20000));
        // The jump over some 980 thumbnails asked for none of them: only the first six and those
        // near the new place are in the set.
        QCOMPARE(shown.asked.size(), 6 + views.size());
        QCOMPARE(viewTag(views.last()), 20000 + kImages - 1);
        QCOMPARE(views.last()->geometry(), QRect(80 * (kImages - 1), 0, 75, 75));
        // 999 % 6 is 3, so the last thumbnail is yellow.
        QTRY_COMPARE(centreColour(views.last()->image().toImage()), kColours[(kImages - 1) % 6]);
        QSignalSpy taps(strip, &ImageStripView::imageTapped);
        // Strip x 192 at offset 79788 is content x 79980, inside the last thumbnail, which starts
        // at 79920.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(22 + 212 - 20, 40));
        // value() gives an empty entry when nothing was tapped, so a missing tap fails the
        // comparison instead of reading past the end.
        QCOMPARE(taps.value(0).value(0).toInt(), 20000 + kImages - 1);
    }

    // However many photos, only the current page and its neighbours exist,
    // and only their addresses are asked; paging goes on past any three.
    void browserOfAnyLength()
    {
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 6);
        auto photos = std::make_shared<ManyPhotos>();
        photos->count = 100000;
        photos->port = server.port();
        Stack stack;
        auto browser = std::make_shared<PhotoBrowser>(photos);
        browser->setInitialPageIndex(50000);
        stack.nav->pushViewController(browser, false);
        QCOMPARE(browser->numberOfPhotos(), 100000);
        // Indexes count from 0 and the title from 1.
        QCOMPARE(stack.nav->navigationBar()->titleText(), QStringLiteral("50001 / 100000"));
        QCOMPARE(browser->pageCount(), 3);
        QCOMPARE(photos->asked, QSet<int>({49999, 50000, 50001}));
        QTRY_VERIFY(browser->isShowingPicture(50000));
        QCOMPARE(centreColour(browser->view()->grab().toImage()), kColours[50000 % 6]);

        // Three swipes leave the first set of pages (49999 to 50001) behind, so new pages have to
        // be made on the way. Each turn waits for its page to settle before the next swipe starts.
        for (int page = 50001; page <= 50003; ++page) {
            swipeLeft(stack.window);
            QTRY_COMPARE(browser->currentIndex(), page);
            QTRY_VERIFY(browser->isShowingPicture(page));
            QTRY_COMPARE(centreColour(browser->view()->grab().toImage()), kColours[page % 6]);
            QCOMPARE(browser->pageCount(), 3);
        }
        // The scrolled content is only as wide as the pages that exist, not 100000 * 320.
        QVERIFY(browser->pagingView()->contentSize().width() <= 3 * 320);

        browser->setCurrentPhotoIndex(99999);
        QCOMPARE(stack.nav->navigationBar()->titleText(), QStringLiteral("100000 / 100000"));
        QTRY_VERIFY(browser->isShowingPicture(99999));
        QCOMPARE(centreColour(browser->view()->grab().toImage()), kColours[99999 % 6]);
        // The last photo has a neighbour on one side only.
        QCOMPARE(browser->pageCount(), 2);
        // Eight are due: 49999 to 50004 around the swipes, then 99998 and 99999. The bound allows
        // a few more but no walk over the photos between.
        QVERIFY(photos->asked.size() <= 12);
    }

    void browserOpensAtItsIndex_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("third") << 2 << 2;
        QTest::newRow("first") << 0 << 0;
        // An index out of range is moved to the nearest photo: of five, -3 opens 0 and 9 opens 4.
        QTest::newRow("before the first") << -3 << 0;
        QTest::newRow("past the last") << 9 << 4;
    }

    void browserOpensAtItsIndex()
    {
        QFETCH(int, asked);
        QFETCH(int, shown);
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 5);
        auto photos = std::make_shared<Photos>();
        for (int i = 0; i < 5; ++i)
            photos->urls << pictureUrl(server, i);
        Stack stack;
        auto browser = stack.open(photos, asked);
        QCOMPARE(browser->currentIndex(), shown);
        QCOMPARE(stack.nav->navigationBar()->titleText(), QStringLiteral("%1 / 5").arg(shown + 1));
        QTRY_VERIFY(browser->isShowingPicture(shown));
        // Checks the decoded picture on its own; the grab after it checks what is painted.
        QCOMPARE(centreColour(browser->pictureAt(shown)), kColours[shown]);
        // What the user sees: the current page fills the screen under the bar.
        const QImage screen = browser->view()->grab().toImage();
        QCOMPARE(centreColour(screen), kColours[shown]);
    }

    // Paging from first to last keeps the current page and its neighbours
    // decoded and nothing else; coming back to a page needs no download.
    void browserKeepsThreePictures()
    {
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 6);
        auto photos = std::make_shared<Photos>();
        for (int i = 0; i < 6; ++i)
            photos->urls << pictureUrl(server, i);
        Stack stack;
        auto browser = stack.open(photos, 0);
        // The first page has no left neighbour, so two pictures are decoded here and not three.
        QTRY_VERIFY(browser->isShowingPicture(0) && browser->isShowingPicture(1));
        QCOMPARE(browser->decodedCount(), 2);
        for (int i = 1; i < 6; ++i) {
            browser->setCurrentPhotoIndex(i);
            QTRY_VERIFY(browser->isShowingPicture(i));
            // Only the right neighbour is new at each step; the left one was the current page a
            // step earlier.
            if (i + 1 < 6)
                QTRY_VERIFY(browser->isShowingPicture(i + 1));
            QVERIFY(browser->decodedCount() <= 3);
            // Holds in both directions: at page 3, pages 2, 3 and 4 have a picture while 0, 1 and
            // 5 must have none.
            for (int j = 0; j < 6; ++j)
                QCOMPARE(browser->isShowingPicture(j), qAbs(j - i) <= 1);
            QCOMPARE(centreColour(browser->pictureAt(i)), kColours[i]);
        }
        for (int i = 0; i < 6; ++i)
            QCOMPARE(server.requestCount(QStringLiteral("/pic/%1.png").arg(i)), 1);
        // Page 0 lost its decoded picture when page 2 became current, so it has to be made again
        // from what the first download left; its request count stays at 1.
        browser->setCurrentPhotoIndex(0);
        QTRY_VERIFY(browser->isShowingPicture(0));
        QCOMPARE(server.requestCount("/pic/0.png"), 1);
        QCOMPARE(server.requests().size(), 6);
    }

    void browserPagesByDrag()
    {
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 3);
        auto photos = std::make_shared<Photos>();
        for (int i = 0; i < 3; ++i)
            photos->urls << pictureUrl(server, i);
        Stack stack;
        auto browser = stack.open(photos, 0);
        // Attached after the browser has opened, so the opening index is not counted as a change.
        QSignalSpy changes(browser.get(), &PhotoBrowser::currentIndexChanged);
        QWindow *handle = stack.window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(280, 300));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(handle, QPoint(280 - 24 * i, 300), 40);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(40, 300), 40);
        QTRY_COMPARE(browser->currentIndex(), 1);
        // The finger moved 240, but the view has to come to rest on the page boundary at 320.
        QTRY_COMPARE(browser->pagingView()->contentOffset().x(), 320.0);
        // Ten moves and a release make one page change, so one signal.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(stack.nav->navigationBar()->titleText(), QString("2 / 3"));
        QTRY_VERIFY(browser->isShowingPicture(2));
    }

    void browserShowsOnlyWebPictures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("ftp") << "ftp://127.0.0.1/1.png";
        QTest::newRow("empty") << "";
    }

    void browserShowsOnlyWebPictures()
    {
        QFETCH(QString, url);
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 2);
        auto photos = std::make_shared<Photos>();
        // The refused address is the current page and an ordinary one its neighbour, so one
        // browser shows both outcomes.
        photos->urls << QUrl(url) << pictureUrl(server, 1);
        Stack stack;
        auto browser = stack.open(photos, 0);
        // Refused before any request; the neighbour still arrives.
        QVERIFY(!browser->isShowingPicture(0));
        QTRY_VERIFY(browser->isShowingPicture(1));
        // Asked again once the neighbour has arrived, by when a late picture for page 0 could have
        // shown. The single request counted next is the neighbour's.
        QVERIFY(!browser->isShowingPicture(0));
        QCOMPARE(server.requests().size(), 1);
    }

    void browserFailuresShowNoPicture_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a proper picture, so the status alone has to make this row fail.
        QTest::newRow("404") << 404 << pngOf(Qt::red);
        // Here status and content type are fine and only the bytes are wrong.
        QTest::newRow("no image") << 200 << QByteArray("<html>not a picture</html>");
    }

    void browserFailuresShowNoPicture()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestServer server;
        QVERIFY(server.listen());
        servePictures(server, 2);
        server.setReply("/pic/0.png", ScriptedReply::text(status, "image/png", body));
        auto photos = std::make_shared<Photos>();
        photos->urls << pictureUrl(server, 0) << pictureUrl(server, 1);
        Stack stack;
        auto browser = std::make_shared<PhotoBrowser>(photos);
        // Attached before the push, which starts the loading; Stack::open would return only after
        // it, so it is not used here.
        QSignalSpy failed(browser.get(), &PhotoBrowser::pictureFailed);
        stack.nav->pushViewController(browser, false);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).value(0).toInt(), 0);
        QTRY_VERIFY(browser->isShowingPicture(1));
        QVERIFY(!browser->isShowingPicture(0));
        // The page stays black where a picture would have been drawn.
        QCOMPARE(browser->view()->grab().toImage().pixelColor(160, 100), QColor(0, 0, 0));
    }

    // What is saved is the picture, decoded and written by the client under
    // a name it makes; bytes that are no picture save nothing, whatever the
    // server names them.
    void actionButtonSavesThePicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("saved");
        QTest::newRow("png") << "/pic/1.png" << pngOf(kColours[1]) << true;
        QTest::newRow("png named as a launcher") << "/pic/evil.desktop" << pngOf(kColours[1]) << true;
        // 296 letters and ".png" make 300 characters, more than the 255 that common file systems
        // allow, so the served name could not be used as a file name.
        QTest::newRow("png with a 300-character name")
            << "/pic/" + QString(296, QLatin1Char('a')) + ".png" << pngOf(kColours[1]) << true;
        QTest::newRow("shell script") << "/pic/run.sh" << QByteArray("#!/bin/sh\necho hi\n") << false;
        QTest::newRow("vector picture") << "/pic/a.svg"
                                        << QByteArray(
                                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>")
                                        << false;
    }

    void actionButtonSavesThePicture()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, saved);
        TestServer server;
        QVERIFY(server.listen());
        // Every row is announced as image/png, so only the bytes can decide whether something is
        // saved.
        server.setReply(path, ScriptedReply::text(200, "image/png", body));
        auto photos = std::make_shared<Photos>();
        photos->urls << QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path));
        // A folder of its own: other tests save pictures too.
        QTemporaryDir pictures;
        images::setPicturesFolder(pictures.path());
        const QDir dir(pictures.path());
        Stack stack;
        auto browser = stack.open(photos, 0);
        QSignalSpy failed(browser.get(), &PhotoBrowser::pictureFailed);
        // Either outcome ends the wait; the next line checks that it was the one the row expects.
        QTRY_VERIFY(browser->isShowingPicture(0) || !failed.isEmpty());
        QCOMPARE(browser->isShowingPicture(0), saved);
        // Goes the user's way: action button, sheet, first entry. A failed check inside leaves
        // only this lambda; the failure is recorded and the test goes on.
        auto save = [&] {
            QVERIFY(browser->actionButton() && browser->actionButton()->isVisible());
            QTest::mouseClick(browser->actionButton(), Qt::LeftButton);
            auto *sheet = stack.nav->view()->findChild<CustomActionSheet *>();
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(sheet->buttonTitleAtIndex(0), QString("保存图片"));
            QTest::mouseClick(sheet->button(0), Qt::LeftButton);
        };
        // Lists all toasts still on the browser's view, so after the second save the first one is
        // counted too.
        auto toasts = [&] {
            QStringList texts;
            for (Toast *t : browser->view()->findChildren<Toast *>())
                texts << t->text();
            return texts;
        };
        save();
        if (!saved) {
            QTRY_COMPARE(toasts(), QStringList{"保存失败"});
            // Hidden and system entries are listed as well, so a partly written or temporary file
            // left behind would be noticed.
            QVERIFY(dir.entryList(QDir::Files | QDir::System | QDir::Hidden).isEmpty());
            return;
        }
        QTRY_COMPARE(toasts(), QStringList{"已保存到相册"});
        // A second save makes a second file, never one over the first.
        save();
        QTRY_COMPARE(toasts().size(), 2);
        const QStringList files = dir.entryList(QDir::Files | QDir::System | QDir::Hidden);
        QCOMPARE(files.size(), 2);
        for (const QString &name : files) {
            // Nothing of the served name may remain. The optional number at the end keeps two
            // saves apart when their digits are the same.
            QVERIFY2(QRegularExpression(QStringLiteral("^IMG_\\d{8}_\\d{6}(_\\d+)?\\.png$")).match(name).hasMatch(),
                     qPrintable(name));
            QImage written;
            // Naming the format makes the load fail unless the content really is PNG, whatever the
            // suffix says.
            QVERIFY(written.load(dir.filePath(name), "PNG"));
            QCOMPARE(written.size(), QSize(40, 30));
            QCOMPARE(written.pixelColor(20, 15), kColours[1]);
        }
    }

    // The browser does not keep its data source alive.
    void browserWithoutItsSource()
    {
        auto photos = std::make_shared<Photos>();
        photos->urls << QUrl("http://127.0.0.1:1/a.png");
        auto browser = std::make_shared<PhotoBrowser>(photos);
        // Drops the last reference. The browser then counts no photos, and moving to index 3
        // leaves it at 0.
        photos.reset();
        browser->view()->resize(320, 504);
        QCOMPARE(browser->numberOfPhotos(), 0);
        browser->setCurrentPhotoIndex(3);
        QCOMPARE(browser->currentIndex(), 0);
    }

    // Corners at their own size, edges stretched along, the middle both ways.
    void nineSlice()
    {
        // Three bands of ten each way: red corners, green edges, blue middle.
        QImage source(30, 30, QImage::Format_RGB32);
        source.fill(Qt::blue);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
                if (edgeX && edgeY)
                    source.setPixel(x, y, qRgb(255, 0, 0));
                else if (edgeX || edgeY)
                    source.setPixel(x, y, qRgb(0, 255, 0));
            }
        StretchableImageView view;
        // With margins of 10, the middle band grows from 10 to 256 across and to 452 down, while
        // the corners stay 10 x 10.
        view.resize(276, 472);
        view.setImage(QPixmap::fromImage(source), QMargins(10, 10, 10, 10));
        const QImage drawn = view.grab().toImage();
        // Most points lie close to a border between zones. The right corners start at x = 266 and
        // the bottom ones at y = 462, so (9, 462) is still red, (12, 5) already green and (264,
        // 460) still blue.
        const struct {
            int x, y;
            QColor colour;
        } points[] = {
            {5, 5, Qt::red},     {270, 466, Qt::red},   {9, 462, Qt::red},    {12, 5, Qt::green}, {138, 3, Qt::green},
            {5, 236, Qt::green}, {271, 236, Qt::green}, {138, 236, Qt::blue}, {11, 11, Qt::blue}, {264, 460, Qt::blue},
        };
        for (const auto &p : points)
            QVERIFY2(drawn.pixelColor(p.x, p.y) == p.colour, qPrintable(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y)));
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPhotos)
#include "tst_photos.moc"
