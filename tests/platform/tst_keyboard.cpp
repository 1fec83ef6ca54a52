// The window's chrome over the screens: the phone's keyboard and the status bar.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/core/Device.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/ViewController.h"
#include "platform/screens/Window.h"
#include "platform/views/TextView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "support/KeyboardUi.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;

namespace {

// Notes down what the text view asks to insert and turns down only the line break, so a test can
// tell a return key that was refused from one that never asked.
struct Refusals : TextViewDelegate {
    QStringList asked;
    bool textViewShouldChangeText(TextView *, const QString &replacement) override
    {
        asked << replacement;
        return replacement != QLatin1String("\n");
    }
};

// Two line edits, one shown only, and a text view on a plain background.
class Fields : public ViewController {
public:
    // Read once, in viewDidLoad, so a test's colour has to be set before the screen is given to
    // the window, as open() does.
    QColor background = QColor(240, 240, 240);
    QLineEdit *name = nullptr;
    QLineEdit *number = nullptr;
    QLineEdit *shownOnly = nullptr;
    TextView *text = nullptr;
    Refusals refusals;

protected:
    void viewDidLoad() override
    {
        setBackgroundColor(view(), background);
        name = new QLineEdit(view());
        name->setGeometry(20, 80, 280, 30);
        number = new QLineEdit(view());
        number->setGeometry(20, 120, 280, 30);
        setKeyboardType(number, KeyboardType::NumberPad);
        shownOnly = new QLineEdit(QStringLiteral("read me"), view());
        shownOnly->setGeometry(20, 160, 280, 30);
        // Read-only is what keeps the keyboard away from this edit: it can still be tapped, but
        // there is nothing to type into it.
        shownOnly->setReadOnly(true);
        text = new TextView(view());
        text->setGeometry(20, 200, 280, 60);
        // The text view gets a plain pointer to a member, so the delegate lasts as long as the
        // screen that owns it.
        text->setDelegate(&refusals);
    }
};

// Focus moves through a real click in the middle of the widget, not through setFocus(), so the
// tests take the way a finger would.
void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The area is in the widget's own coordinates. The fixed 32-bit format makes the colours
// comparable, and pixel positions equal points as long as the device pixel ratio is 1.
QImage shot(QWidget *w, const QRect &area)
{
    return w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsWhere(const QImage &image, const std::function<bool(int gray)> &test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(qGray(image.pixel(x, y))) ? 1 : 0;
    return n;
}

} // namespace

// Each test calls open() first, since the window and the screen exist only from there until
// cleanup().
class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> window;
    // Shared with the window as its root controller; this second reference lets the tests reach
    // the fields directly.
    std::shared_ptr<Fields> screen;

    Keyboard *keyboard() const { return window->keyboard(); }
    int height() const { return Device::current().screenHeight; }

    // The order matters: the device and system version are set before the window is built, and the
    // background before the root controller is handed over. The wait at the end is needed because
    // a tap gives an input focus, and so brings the keyboard, only in an active window.
    void open(const QString &kind, const QString &version, QColor background = QColor(240, 240, 240))
    {
        Device::current().setKind(kind);
        Device::current().systemVersion = version;
        window = std::make_unique<Window>();
        screen = std::make_shared<Fields>();
        screen->background = background;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The key's name doubles as the failure message, so a sequence in tapKeys() tells which key
    // could not be tapped.
    void tapKey(const QString &name) { QVERIFY2(testsupport::tapKey(window.get(), name), qPrintable(name)); }

    void tapKeys(const QStringList &names)
    {
        for (const QString &name : names)
            tapKey(name);
    }

private slots:
    // With no slide the keyboard is in its final place as soon as a tap returns, so tests can
    // compare positions without waiting. It also undoes the 150 ms that slides() sets.
    void init() { Keyboard::slideDurationMs = 0; }
    void cleanup()
    {
        // The window goes first, while the test's own reference still keeps the controller alive.
        // The device and version are global, so they are put back for the next test.
        window.reset();
        screen.reset();
        Device::current().setKind(QStringLiteral("4"));
        Device::current().systemVersion = QStringLiteral("7.0");
    }

    // Up along the bottom while an input edits, over whatever the screen
    // shows there; down when editing ends; an input that is only shown
    // brings no keyboard.
    void upWhileAnInputEdits_data() { testsupport::addScreenRows(); }
    void upWhileAnInputEdits()
    {
        QFETCH(QString, device);
        QFETCH(QString, version);
        open(device, version);
        QVERIFY(!keyboard()->isVisible());
        tap(screen->shownOnly);
        QVERIFY(!keyboard()->isVisible());

        tap(screen->name);
        QVERIFY(keyboard()->isVisible());
        // The keyboard is as wide as the screen and 216 points high, flush with the bottom: on a
        // screen 480 points high it would start at y 264.
        QCOMPARE(keyboard()->geometry(), QRect(0, height() - 216, 320, 216));
        QCOMPARE(keyboard()->input(), screen->name);
        // The helper answers with a description of what is wrong in the keyboard's band, so an
        // empty string is the pass.
        QCOMPARE(testsupport::keyboardBandProblem(window.get(), height()), QString());

        // Going straight from one input to another changes the keyboard's input and leaves it up.
        tap(screen->text);
        QCOMPARE(keyboard()->input(), screen->text);
        QVERIFY(keyboard()->isVisible());

        // The hide key ends editing by taking the focus from the input, and the keyboard follows
        // from that.
        tapKey(QStringLiteral("hide"));
        QVERIFY(!screen->text->hasFocus());
        QVERIFY(!keyboard()->isVisible());
        QVERIFY(!keyboard()->isUp());
        // The sampled point lies 116 points above the bottom of the screen, below the lowest
        // input, which ends at y 260. The screen's own grey there shows that nothing of the
        // keyboard is left painted.
        QCOMPARE(shot(window.get(), QRect(0, height() - 216, 320, 216)).pixelColor(160, 100), QColor(240, 240, 240));
    }

    // The keys type into the input that edits, beside the desktop keyboard.
    void keysType()
    {
        open(QStringLiteral("4"), QStringLiteral("7.0"));
        tap(screen->name);
        QSignalSpy returns(screen->name, &QLineEdit::returnPressed);
        // Shift holds for one letter: "a" comes out as "A" and the "b" after it is small, then
        // deleted. "123" and "ABC" switch layers and type nothing, so with the "z" from the
        // desktop keyboard the field reads "hi A7cz".
        tapKeys({"h", "i", "space", "shift", "a", "b", "delete", "123", "7", "ABC", "c"});
        QTest::keyClicks(screen->name, "z");
        QCOMPARE(screen->name->text(), QStringLiteral("hi A7cz"));
        tapKey(QStringLiteral("return"));
        QCOMPARE(returns.count(), 1);

        // A text view hears the return key as a line break it may refuse.
        tap(screen->text);
        // The refused line break leaves no trace in the text, but the delegate's list shows it was
        // asked for between the two letters.
        tapKeys({"o", "return", "k"});
        QCOMPARE(screen->text->toPlainText(), QStringLiteral("ok"));
        QCOMPARE(screen->refusals.asked, (QStringList{"o", "\n", "k"}));
    }

    // Each input's keys and return key: the keyboard shows what it asks for.
    void kindsAndReturnKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("returnKey");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("letters");
        QTest::newRow("default") << int(KeyboardType::Default) << int(ReturnKeyType::Default) << "换行" << true;
        QTest::newRow("name and phone, next")
            << int(KeyboardType::NamePhonePad) << int(ReturnKeyType::Next) << "下一项" << true;
        QTest::newRow("done") << int(KeyboardType::Default) << int(ReturnKeyType::Done) << "完成" << true;
        // A number pad has neither letters nor a return key, hence the empty label.
        QTest::newRow("number pad") << int(KeyboardType::NumberPad) << int(ReturnKeyType::Default) << "" << false;
    }
    void kindsAndReturnKeys()
    {
        QFETCH(int, type);
        QFETCH(int, returnKey);
        QFETCH(QString, label);
        QFETCH(bool, letters);
        open(QStringLiteral("4"), QStringLiteral("7.0"));
        // Both settings are made before the tap, so they are in place when the keyboard comes up
        // for this input.
        setKeyboardType(screen->name, KeyboardType(type));
        setReturnKeyType(screen->name, ReturnKeyType(returnKey));
        tap(screen->name);
        QCOMPARE(keyboard()->keyLabel(QStringLiteral("return")), label);
        QCOMPARE(keyboard()->keyNames().contains(QStringLiteral("q")), letters);
        // A key the current layout does not have gives an empty label, which is how the number
        // pad's missing space key shows.
        QCOMPARE(keyboard()->keyLabel(QStringLiteral("space")), letters ? QStringLiteral("空格") : QString());
    }

    // The number pad: digits and nothing else, on screen and in the field.
    void numberPad()
    {
        open(QStringLiteral("3.5"), QStringLiteral("7.0"));
        tap(screen->number);
        // The comparison covers the order too: three rows of digits, then the zero between the
        // hide and delete keys.
        QCOMPARE(keyboard()->keyNames(),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "hide", "0", "delete"}));
        tapKeys({"4", "0", "delete", "2"});
        // The pad's keys leave "42", the zero having been deleted. Of the four characters typed on
        // the desktop only the "1" is a digit, so the field ends as "421".
        QTest::keyClicks(screen->number, "a 1.");
        QCOMPARE(screen->number->text(), QStringLiteral("421"));
        // The next input brings its own keys back.
        tap(screen->name);
        QVERIFY(keyboard()->keyNames().contains(QStringLiteral("q")));
    }

    // The name-and-phone keyboard's second layer is a telephone's digits.
    void namePhonePad()
    {
        open(QStringLiteral("4"), QStringLiteral("7.0"));
        setKeyboardType(screen->name, KeyboardType::NamePhonePad);
        tap(screen->name);
        tapKeys({"l", "i", "123"});
        QVERIFY(!keyboard()->keyNames().contains(QStringLiteral("q")));
        // The usual way on to more symbols is absent as well, so this layer leads only back to the
        // letters.
        QVERIFY(!keyboard()->keyNames().contains(QStringLiteral("#+=")));
        // Space types from the digit layer and does not leave it: "ABC" is still needed before the
        // "x".
        tapKeys({"1", "3", "+", "space", "ABC", "x"});
        QCOMPARE(screen->name->text(), QStringLiteral("li13+ x"));
    }

    // Flat light keys on 7.0; glossy keys on a dark slate before.
    void looksOfTheSystem_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("7.0") << "7.0";
        QTest::newRow("6.0") << "6.0";
    }
    void looksOfTheSystem()
    {
        QFETCH(QString, version);
        open(QStringLiteral("4"), version);
        tap(screen->name);
        const QImage image = shot(keyboard(), keyboard()->rect());
        const QRect q = keyboard()->keyFrame(QStringLiteral("q")).toRect();
        const QColor slate = image.pixelColor(1, 100);
        // Two samples near the key's left edge, at its top and bottom, tell a flat key from a
        // shaded one.
        const QColor keyTop = image.pixelColor(q.left() + 4, q.top() + 3);
        const QColor keyBottom = image.pixelColor(q.left() + 4, q.bottom() - 3);
        if (version == QLatin1String("7.0")) {
            QCOMPARE(slate, QColor(209, 213, 219));
            QCOMPARE(keyTop, QColor(Qt::white));
            QCOMPARE(keyBottom, QColor(Qt::white));
        } else {
            // The older look is shaded, so it is held to limits and not to exact colours: a dark
            // backdrop, a nearly white top, and a bottom at least 20 grey levels darker.
            QVERIFY(qGray(slate.rgb()) < 140);
            QVERIFY(qGray(keyTop.rgb()) > 230);
            QVERIFY(qGray(keyBottom.rgb()) < qGray(keyTop.rgb()) - 20);
        }
    }

    // The keyboard comes from below and goes back down.
    void slides()
    {
        open(QStringLiteral("4"), QStringLiteral("7.0"));
        // Set after open() and before the tap, so the very first rise is animated.
        Keyboard::slideDurationMs = 150;
        tap(screen->name);
        // It is shown at once but starts just below the screen's edge, then travels its 216 points
        // up.
        QCOMPARE(keyboard()->y(), height());
        QVERIFY(keyboard()->isVisible());
        QTRY_COMPARE(keyboard()->y(), height() - 216);
        tap(screen->number);
        // Changing inputs must not start the slide again: the keyboard is in place right after the
        // tap.
        QCOMPARE(keyboard()->y(), height() - 216);
        tapKey(QStringLiteral("hide"));
        // It stays visible on the way down and is hidden only at the end, parked below the screen
        // where the next rise starts.
        QVERIFY(keyboard()->isVisible());
        QTRY_VERIFY(!keyboard()->isVisible());
        QCOMPARE(keyboard()->y(), height());
    }

    // A toast at the bottom of a view stands above the keyboard while it is
    // up, so that it is seen.
    void toastsStandAboveTheKeyboard()
    {
        open(QStringLiteral("3.5"), QStringLiteral("7.0"));
        Toast *toast = Toast::show(screen->view(), QStringLiteral("请输入帐号"));
        // QRect's bottom() is the last row inside, hence the + 1. The toast keeps 60 points clear
        // of the bottom: on a 480-point screen its lower edge is at 420, and at 204 with the
        // keyboard up.
        QCOMPARE(toast->geometry().bottom() + 1, height() - 60);
        tap(screen->name);
        QCOMPARE(toast->geometry().bottom() + 1, height() - 216 - 60);
        tapKey(QStringLiteral("hide"));
        QCOMPARE(toast->geometry().bottom() + 1, height() - 60);
    }

    // The clock reads light over dark screens and dark over light ones; the
    // bar of earlier systems is black with white text.
    void statusBarText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("light");
        QTest::newRow("7.0, dark") << "7.0" << QColor(40, 45, 60) << true;
        QTest::newRow("7.0, light") << "7.0" << QColor(235, 235, 235) << false;
        // The same light background as the row above gives white text here, because the earlier
        // bar brings its own black.
        QTest::newRow("6.0, light") << "6.0" << QColor(235, 235, 235) << true;
    }
    void statusBarText()
    {
        QFETCH(QString, version);
        QFETCH(QColor, background);
        QFETCH(bool, light);
        open(QStringLiteral("4"), version, background);
        const QRect bar(0, 0, 320, 20);
        // The limits keep the background out of the count: the dark one has a grey level of about
        // 45 and the light one 235, so light pixels over dark, or dark over light, can only be the
        // text.
        auto lightPixels = [&] { return pixelsWhere(shot(window.get(), bar), [](int g) { return g > 200; }); };
        auto darkPixels = [&] { return pixelsWhere(shot(window.get(), bar), [](int g) { return g < 60; }); };
        if (light) {
            QTRY_VERIFY(lightPixels() > 20);
            QCOMPARE(window->statusBar()->textColour(), QColor(Qt::white));
        } else {
            QTRY_VERIFY(darkPixels() > 20);
            QCOMPARE(window->statusBar()->textColour(), QColor(Qt::black));
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
