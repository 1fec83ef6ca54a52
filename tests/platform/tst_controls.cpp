// Alert, drop-down drawer, segmented control, asynchronous image view, text
// view, and what views keep of a long text.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/AlertView.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/DropDownDrawer.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextView.h"
#include "platform/views/Toast.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace platform;

namespace {

struct DrawerEvents : DropDownDrawerDelegate {
    DropDownDrawer *drawer = nullptr;
    QStringList events; // "item 2 open=0 visible=0", "mask open=0 visible=0"
    void note(const QString &what)
    {
        events << QStringLiteral("%1 open=%2 visible=%3").arg(what).arg(drawer->isOpen()).arg(drawer->isVisible());
    }
    void dropDownDrawerDidSelectItem(DropDownDrawer *, int index) override
    {
        note(QStringLiteral("item %1").arg(index));
    }
    void dropDownDrawerDidTapMask(DropDownDrawer *) override { note(QStringLiteral("mask")); }
};

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 40 x 20 image: left half red, right half blue.
QImage twoColourImage()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// A BMP whose header claims 60000 x 60000 pixels.
QByteArray hugeHeader()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    twoColourImage().save(&buffer, "BMP");
    const QByteArray side = QByteArray::fromHex("60ea0000");
    return bytes.replace(18, 4, side).replace(22, 4, side);
}

// Just enough HTTP: "/image" answers the two-colour PNG, "/large" the same
// at 400 x 200, "/text" a body that is no image, "/svg" a vector picture,
// "/huge" a picture too large to decode, "/missing" 404, and "/hang" never
// answers.
class TinyServer : public QObject {
public:
    TinyServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int requests = 0;
    int closed = 0;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray path = buffer.split(' ').value(1);
        buffer.clear();
        if (path == "/hang")
            return;
        QByteArray status = "200 OK", body;
        if (path == "/image")
            body = png(twoColourImage());
        else if (path == "/large")
            body = png(twoColourImage().scaled(400, 200));
        else if (path == "/text")
            body = "<html>no image here</html>";
        else if (path == "/svg")
            body = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                   "<rect width=\"20\" height=\"20\" fill=\"red\"/></svg>";
        else if (path == "/huge")
            body = hugeHeader();
        else
            status = "404 Not Found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

// Refuses the return key, as a form that closes its keyboard on return does.
struct ReturnCloses : TextViewDelegate {
    QStringList asked;
    int changes = 0;
    bool textViewShouldChangeText(TextView *view, const QString &replacement) override
    {
        asked << replacement;
        if (replacement != QLatin1String("\n"))
            return true;
        view->resignFirstResponder();
        return false;
    }
    void textViewDidChange(TextView *) override { ++changes; }
};

QColor pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // The bundle's images are rendered once and kept; names it does not
    // hold (a server's icon names) are not kept, however many come.
    void namedImagesKeepOnlyTheBundles()
    {
        const int before = Images::keptCount();
        const QPixmap first = Images::named(QStringLiteral("title_back"));
        QVERIFY(!first.isNull());
        QCOMPARE(Images::named(QStringLiteral("title_back")).cacheKey(), first.cacheKey());
        const int kept = Images::keptCount();
        QVERIFY(kept <= before + 1);
        for (int i = 0; i < 200; ++i)
            QVERIFY(Images::named(QStringLiteral("icon_%1_").arg(i) + QString(500, QLatin1Char('x'))).isNull());
        QCOMPARE(Images::keptCount(), kept);
    }

    // The launch pictures ship drawn: each is, pixel for pixel, what drawing
    // its SVG in the client gives.
    void launchPicturesAreTheirDrawings()
    {
        for (const QString name : {QStringLiteral("Default"), QStringLiteral("Default-568h")}) {
            QSvgRenderer svg(QStringLiteral(LAUNCH_SVG_DIR "/%1.svg").arg(name));
            QVERIFY(svg.isValid());
            QPixmap drawn(svg.defaultSize());
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            svg.render(&painter);
            painter.end();
            const QImage shipped = Images::named(name).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shipped.size(), svg.defaultSize());
            QVERIFY2(shipped == drawn.toImage().convertToFormat(QImage::Format_ARGB32), qPrintable(name));
        }
    }

    void alertReportsHowItWasClosed()
    {
        QList<int> answers;
        auto open = [&answers] {
            return AlertView::show(QStringLiteral("注销"), QStringLiteral("是否要退出该帐号"),
                                   {QStringLiteral("确定"), QStringLiteral("取消")},
                                   [&answers](int index) { answers << index; });
        };
        QPointer<AlertView> alert = open();
        const QList<QPushButton *> buttons = alert->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[1]->text(), QStringLiteral("取消"));
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(answers, QList<int>{1});
        QTRY_VERIFY(!alert);

        // Escape closes it without a button; a click after that reports nothing more.
        alert = open();
        QPushButton *confirm = alert->findChildren<QPushButton *>().first();
        QTest::keyClick(confirm, Qt::Key_Escape);
        QCOMPARE(answers, (QList<int>{1, AlertView::dismissedIndex}));
        if (alert)
            alert->pressButton(0);
        QCOMPARE(answers, (QList<int>{1, AlertView::dismissedIndex}));
        QTRY_VERIFY(!alert);
    }

    void drawerClosesBeforeItReports_data()
    {
        QTest::addColumn<int>("animationMs");
        QTest::newRow("no animation") << 0;
        QTest::newRow("animated") << 40;
    }

    void drawerClosesBeforeItReports()
    {
        QFETCH(int, animationMs);
        QWidget view;
        view.resize(320, 500);
        DropDownDrawer drawer({{"sx_1", "全部报修"}, {"sx_2", "公寓宿舍"}, {"sx_3", "公共室内"}, {"sx_4", "公共室外"}},
                              &view);
        drawer.setAnimationMs(animationMs);
        DrawerEvents events;
        events.drawer = &drawer;
        drawer.setDelegate(&events);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!drawer.isVisible());
        QCOMPARE(drawer.count(), 4);
        QCOMPARE(drawer.itemButton(1)->text(), QString("公寓宿舍"));

        drawer.toggle();
        QVERIFY(drawer.isOpen());
        QVERIFY(drawer.isVisible());
        QCOMPARE(drawer.geometry(), view.rect());
        QTRY_COMPARE(drawer.panel()->y(), 0);
        // Row 2 spans y 88..131 of the panel.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(160, 110));
        QVERIFY(!drawer.isOpen());
        QTRY_COMPARE(events.events, QStringList{"item 2 open=0 visible=0"});

        drawer.open();
        QTRY_COMPARE(drawer.panel()->y(), 0);
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(160, 400));
        QTRY_COMPARE(events.events.size(), 2);
        QCOMPARE(events.events.last(), QString("mask open=0 visible=0"));

        // Closing by the program reports nothing.
        drawer.toggle();
        drawer.toggle();
        QTRY_VERIFY(!drawer.isVisible());
        QCOMPARE(events.events.size(), 2);
    }

    void segmentedControlReportsTapsOnly()
    {
        QWidget view;
        view.resize(320, 100);
        SegmentedControl control(&view);
        control.setGeometry(0, 0, 320, 43);
        control.setAnimationMs(0);
        control.setImages({Images::skin("%@_nav_l"), Images::skin("%@_nav_m"), Images::skin("%@_nav_r")},
                          {Images::skin("%@_nav_l_foc"), Images::skin("%@_nav_m_foc"), Images::skin("%@_nav_r_foc")});
        control.setBackgroundColor(QColor(238, 238, 238));
        control.setSelectionStyle(SegmentedControl::SelectionStyle::Box);
        control.setSelectionLocation(SegmentedControl::SelectionLocation::Top);
        control.setSelectionIndicatorHeight(0);
        control.setSelectionIndicatorColor(Qt::transparent);
        QList<int> taps;
        control.setIndexChangeHandler([&](int i) { taps << i; });
        QSignalSpy changes(&control, &SegmentedControl::selectedSegmentIndexChanged);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(control.numberOfSegments(), 3);
        QCOMPARE(control.selectedSegmentIndex(), 0);
        // The selected image (a white segment) shows under the first segment.
        QCOMPARE(pixel(&control, 5, 5), QColor(Qt::white));
        QCOMPARE(pixel(&control, 110, 5), QColor(238, 238, 238));

        control.setSelectedSegmentIndex(2, true);
        QCOMPARE(control.selectedSegmentIndex(), 2);
        QVERIFY(taps.isEmpty());

        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(160, 20));
        QCOMPARE(taps, QList<int>{1});
        QCOMPARE(control.selectedSegmentIndex(), 1);
        QCOMPARE(pixel(&control, 110, 5), QColor(Qt::white));
        // The chosen segment again, or a press that leaves the control: nothing.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(160, 20));
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, QPoint(20, 80));
        QCOMPARE(taps, QList<int>{1});
        QCOMPARE(control.selectedSegmentIndex(), 1);
        QCOMPARE(changes.size(), 2); // program and tap
    }

    void imageViewLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loads");
        QTest::newRow("png") << "/image" << true;
        QTest::newRow("not an image") << "/text" << false;
        // Vector pictures can take any time to draw; the server sends none.
        QTest::newRow("svg") << "/svg" << false;
        QTest::newRow("header past the size bound") << "/huge" << false;
        QTest::newRow("404") << "/missing" << false;
    }

    void imageViewLoads()
    {
        QFETCH(QString, path);
        QFETCH(bool, loads);
        AsyncImageView::clearCache();
        TinyServer server;
        QPixmap placeholder(20, 20);
        placeholder.fill(Qt::green);
        AsyncImageView view;
        view.resize(20, 20);
        view.setPlaceholder(placeholder);
        QSignalSpy loaded(&view, &AsyncImageView::imageLoaded);
        QSignalSpy failed(&view, &AsyncImageView::loadFailed);
        view.setImageURL(server.url(path));
        QVERIFY(view.isLoading());
        QCOMPARE(pixel(&view, 10, 10), QColor(Qt::green));
        QTRY_COMPARE(loaded.size() + failed.size(), 1);
        QCOMPARE(loaded.size(), loads ? 1 : 0);
        QVERIFY(!view.isLoading());
        QCOMPARE(view.image().isNull(), !loads);
        if (!loads) {
            QCOMPARE(pixel(&view, 10, 10), QColor(Qt::green));
            return;
        }
        // Aspect fill: the 40 x 20 image is cut to its middle 20 x 20.
        QCOMPARE(pixel(&view, 5, 10), QColor(Qt::red));
        QCOMPARE(pixel(&view, 15, 10), QColor(Qt::blue));
        // Aspect fit: 20 x 10 in the middle, the placeholder is not drawn.
        view.setContentMode(AsyncImageView::ContentMode::AspectFit);
        QCOMPARE(pixel(&view, 5, 10), QColor(Qt::red));
        QVERIFY(pixel(&view, 5, 2) != QColor(Qt::red));

        // A second view of the same URL takes it from the cache, without a request.
        AsyncImageView again;
        QSignalSpy againLoaded(&again, &AsyncImageView::imageLoaded);
        again.setImageURL(server.url(path));
        QCOMPARE(againLoaded.size(), 1);
        QVERIFY(!again.isLoading());
        QCOMPARE(server.requests, 1);
    }

    // A small view holds the picture only as large as it can show it, and
    // such a copy does not stand in for the full picture.
    void imageViewDecodesLargePicturesSmall()
    {
        AsyncImageView::clearCache();
        TinyServer server;
        AsyncImageView thumb;
        thumb.resize(20, 20);
        QSignalSpy loaded(&thumb, &AsyncImageView::imageLoaded);
        thumb.setImageURL(server.url("/large"));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(thumb.image().size(), QSize(80, 40)); // covers 40 x 40
        QCOMPARE(pixel(&thumb, 5, 10), QColor(Qt::red));
        QCOMPARE(pixel(&thumb, 15, 10), QColor(Qt::blue));

        AsyncImageView same;
        same.resize(10, 10);
        same.setImageURL(server.url("/large"));
        QCOMPARE(same.image().size(), QSize(80, 40)); // from the cache
        AsyncImageView full;
        QSignalSpy fullLoaded(&full, &AsyncImageView::imageLoaded);
        full.setImageURL(server.url("/large"));
        QTRY_COMPARE(fullLoaded.size(), 1);
        QCOMPARE(full.image().size(), QSize(400, 200));
        QCOMPARE(server.requests, 2);
    }

    // Only http and https are fetched: a URL from the server must not make
    // the client read a local file or talk another protocol.
    void imageViewRefusesOtherSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("qrc") << "qrc:/images/title_back.svg";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("no host") << "http:///image";
    }

    void imageViewRefusesOtherSchemes()
    {
        QFETCH(QString, url);
        AsyncImageView view;
        QSignalSpy loaded(&view, &AsyncImageView::imageLoaded);
        QSignalSpy failed(&view, &AsyncImageView::loadFailed);
        view.setImageURL(QUrl(url));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(loaded.size(), 0);
        QVERIFY(!view.isLoading());
        QVERIFY(view.image().isNull());
    }

    void imageViewCancels()
    {
        TinyServer server;
        auto *view = new AsyncImageView;
        QSignalSpy loaded(view, &AsyncImageView::imageLoaded);
        QSignalSpy failed(view, &AsyncImageView::loadFailed);
        view->setImageURL(server.url("/hang"));
        QTRY_COMPARE(server.requests, 1);
        view->cancelLoads();
        QVERIFY(!view->isLoading());
        QTRY_COMPARE(server.closed, 1);
        QCOMPARE(loaded.size() + failed.size(), 0);

        // A new URL drops the pending one; deleting a loading view is safe.
        view->setImageURL(server.url("/hang"));
        QTRY_COMPARE(server.requests, 2);
        view->setImageURL(server.url("/hang"));
        QTRY_COMPARE(server.closed, 2);
        QTRY_COMPARE(server.requests, 3);
        delete view;
        QTRY_COMPARE(server.closed, 3);
    }

    void textViewAsksBeforeEntering()
    {
        QWidget window;
        window.resize(200, 200);
        auto *view = new TextView(&window);
        view->setGeometry(0, 0, 200, 100);
        ReturnCloses delegate;
        view->setDelegate(&delegate);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());

        QTest::keyClicks(view, QStringLiteral("ab"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->toPlainText(), QString("a"));
        QCOMPARE(delegate.asked, (QStringList{"a", "b", "\n"}));
        QCOMPARE(delegate.changes, 3);
        QVERIFY(!view->hasFocus());

        // Pasted markup arrives as its characters.
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>x</b>"));
        data->setText(QStringLiteral("<b>x</b>"));
        QGuiApplication::clipboard()->setMimeData(data);
        view->moveCursor(QTextCursor::End);
        view->paste();
        QCOMPARE(view->toPlainText(), QString("a<b>x</b>"));
        QCOMPARE(delegate.asked.last(), QString("<b>x</b>"));
    }

    // A text that fits is left as it is; one that does not keeps the lines
    // that show, the last ended by an ellipsis inside the width, at a
    // character boundary, whatever the length.
    void textCutToLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("shown"); // empty: cut, checked by its shape
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("fits") << "灯管不亮" << 130 << 1 << "灯管不亮";
        QTest::newRow("fits in two lines") << "灯管不亮灯管不亮灯管不亮" << 100 << 2 << "灯管不亮灯管不亮灯管不亮";
        QTest::newRow("one line too long") << QString(200, QChar(0x706f)) << 130 << 1 << "";
        QTest::newRow("three lines of a megabyte") << QString(1 << 20, QChar(0x706f)) << 246 << 3 << "";
        QTest::newRow("latin words of a megabyte") << QString("lamp ").repeated(200000) << 130 << 2 << "";
        QTest::newRow("surrogate pairs") << face.repeated(300) << 60 << 1 << "";
        QTest::newRow("line breaks: the last line takes the rest") << "a\nb\nc\nd" << 100 << 2 << "a\nb c d…";
        QTest::newRow("no width") << "灯管" << 0 << 1 << "";
    }
    void textCutToLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(QString, shown);
        QFont font;
        font.setPixelSize(14);
        const QString cut = cutToLines(text, font, width, lines);
        if (!shown.isEmpty() || width <= 0) {
            QCOMPARE(cut, shown);
            return;
        }
        QVERIFY(cut.endsWith(QChar(0x2026)));
        const QStringList shownLines = cut.split('\n');
        QVERIFY(shownLines.size() <= lines);
        for (const QString &line : shownLines)
            QVERIFY2(QFontMetrics(font).horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY(cut.size() < lines * 200);
        for (qsizetype i = 0; i < cut.size(); ++i)
            QVERIFY(!cut.at(i).isHighSurrogate() || (i + 1 < cut.size() && cut.at(i + 1).isLowSurrogate()));
        QVERIFY(text.startsWith(QString(cut).remove('\n').chopped(1).left(8)));
    }

    // A label's frame bounds what it can show: shorter texts stay whole.
    void textCutToFrame()
    {
        QFont font;
        font.setPixelSize(12);
        const QString dates = QStringLiteral("2014-03-01 10:00").repeated(10);
        QCOMPARE(cutToFrame(dates, font, QSize(120, 15)), dates); // 160 characters: they might show
        const QString huge = QString(1 << 20, QChar(0x706f));
        const QString cut = cutToFrame(huge, font, QSize(120, 15));
        QVERIFY2(cut.size() > 120 && cut.size() < 300, qPrintable(QString::number(cut.size())));
        QVERIFY(huge.startsWith(cut));
        QVERIFY(cutToFrame(huge, font, QSize(284, 30)).size() > cut.size()); // two lines hold more
        QCOMPARE(cutToFrame(huge, font, QSize()), huge);                     // no frame yet
    }

    // A toast and a bar title from the server keep what they have room for;
    // short ones stay whole.
    void chromeKeepsWhatShows()
    {
        QWidget view;
        view.resize(320, 504);
        const QString huge = QString(1 << 20, QChar(0x706f));
        Toast *toast = Toast::show(&view, huge);
        QVERIFY2(toast->text().size() < 20000, qPrintable(QString::number(toast->text().size())));
        QVERIFY(huge.startsWith(toast->text()));
        QCOMPARE(Toast::show(&view, QStringLiteral("提交失败"))->text(), QStringLiteral("提交失败"));

        auto screen = std::make_shared<ViewController>();
        screen->setTitle(huge);
        NavigationController nav(screen);
        nav.view()->resize(320, 568);
        const QString title = nav.navigationBar()->titleText();
        QVERIFY2(title.size() < 2000, qPrintable(QString::number(title.size())));
        QVERIFY(huge.startsWith(title));
    }

    // A text that scrolls keeps its first lines as they are.
    void textCutForScrolling()
    {
        QFont font;
        font.setPixelSize(13);
        const QString notice = QStringLiteral("第一段。\n\n第二段，\r\n第三段。");
        QCOMPARE(cutForScrolling(notice, font, 300), notice);
        const QString paragraphs = QStringLiteral("段落\n").repeated(100000);
        const QString cut = cutForScrolling(paragraphs, font, 300);
        QVERIFY(cut.endsWith(QStringLiteral("段落…")));
        QCOMPARE(cut.count('\n'), kScrollingLines - 1);
        QVERIFY(paragraphs.startsWith(cut.chopped(1)));
        const QString wrapped = cutForScrolling(QString(1 << 20, QChar(0x706f)), font, 300);
        QVERIFY(wrapped.size() < kScrollingLines * 30);
        QVERIFY(wrapped.size() > kScrollingLines * 15);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
