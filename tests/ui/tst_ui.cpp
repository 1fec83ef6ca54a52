// The skin colour table and the shared views that no screen uses yet: the
// base screen with its own bar and back button, the bar background
// operation, and the scrolling container of a segmented control.

#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/SegmentedControlContainerView.h"
#include "support/LogRecorder.h"
#include "support/Ui.h"
#include "ui/ACBaseViewController.h"
#include "ui/NavigationBarBackground.h"
#include "ui/SkinUtil.h"

#include <QLabel>
#include <QTest>

using namespace platform;

class UiTest : public QObject {
    Q_OBJECT

private:
    // Records for the life of the test object; init() empties it, so a check of the lines concerns
    // the current row alone.
    testsupport::LogRecorder logs;

private slots:
    void initTestCase()
    {
        // With no transition or scroll time the tests can compare positions and the top screen
        // right after a call, without waiting. The three settings are static, so setting them once
        // covers all the tests below.
        NavigationController::transitionDurationMs = 0;
        SegmentedControl::defaultAnimationMs = 0;
        ScrollView::defaultAnimatedScrollMs = 0;
    }
    // Runs before each data row. The version is put back here because barBackgroundBeforeSystem5()
    // changes the shared device object.
    void init()
    {
        logs.clear();
        Device::current().systemVersion = QStringLiteral("7.0");
    }

    void skinColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QColor>("colour"); // invalid: no colour
        // This name has a different colour in each skin, whereas the two project names that follow
        // give the same colour in both. Both columns of the table are therefore worth a row.
        QTest::newRow("notice title, new") << "NoticeViewControllerTitle"
                                           << "new" << QColor(38, 31, 12);
        QTest::newRow("notice title, stand") << "NoticeViewControllerTitle"
                                             << "stand" << QColor(227, 92, 49);
        QTest::newRow("project title, new") << "WorkBenchViewControllerProjectTitle"
                                            << "new" << QColor(61, 76, 92);
        QTest::newRow("project title, stand") << "WorkBenchViewControllerProjectTitle"
                                              << "stand" << QColor(61, 76, 92);
        QTest::newRow("project, new") << "WorkBenchViewControllerProject"
                                      << "new" << QColor(99, 99, 99);
        QTest::newRow("project, stand") << "WorkBenchViewControllerProject"
                                        << "stand" << QColor(99, 99, 99);
        QTest::newRow("first row") << "StudentRepairViewControllerTitle"
                                   << "stand" << QColor(61, 76, 92);
        QTest::newRow("last row") << "WorkBenchViewControllerThingProject"
                                  << "new" << QColor(186, 142, 60);
        QTest::newRow("more content") << "MoreApplicationViewControllerContent"
                                      << "new" << QColor(186, 142, 20);
        QTest::newRow("notice detail sub") << "NoticeDetailViewControllerSub"
                                           << "stand" << QColor(216, 216, 216);
        QTest::newRow("white date") << "WorkBenchViewControllerDate"
                                    << "new" << QColor(255, 255, 255);
        // From here on the rows are near misses. Names and skins have to match exactly, letter
        // case and blanks included, and an unknown or empty skin gives no colour rather than that
        // of another skin.
        QTest::newRow("letter case of name") << "noticeViewControllerTitle"
                                             << "new" << QColor();
        QTest::newRow("role word missing") << "NoticeViewController"
                                           << "new" << QColor();
        QTest::newRow("trailing blank") << "NoticeViewControllerTitle "
                                        << "new" << QColor();
        QTest::newRow("letter case of skin") << "NoticeViewControllerTitle"
                                             << "New" << QColor();
        QTest::newRow("empty skin") << "NoticeViewControllerTitle"
                                    << "" << QColor();
        QTest::newRow("other skin") << "NoticeViewControllerTitle"
                                    << "dark" << QColor();
        QTest::newRow("empty name") << ""
                                    << "new" << QColor();
    }
    void skinColours()
    {
        QFETCH(QString, name);
        QFETCH(QString, skin);
        QFETCH(QColor, colour);
        const std::optional<QColor> found = SkinUtil::getColorWithName(name, skin);
        // An invalid QColor in the row stands for an empty optional, so this one comparison covers
        // hits and misses alike and the colour itself is compared only when there is one.
        QCOMPARE(found.has_value(), colour.isValid());
        if (found) {
            QCOMPARE(*found, colour);
        }
        // A miss is an ordinary answer: it must not write to the log either.
        QVERIFY(logs.lines.isEmpty());
    }

    void unknownColourLeavesTheViewAlone()
    {
        QLabel label;
        // Read from the label itself, so the test does not depend on the text colour of the
        // platform's style.
        const QColor before = label.palette().color(QPalette::WindowText);
        SkinUtil::applyTextColor(&label, QStringLiteral("NoSuchViewControllerTitle"));
        QCOMPARE(label.palette().color(QPalette::WindowText), before);
    }

    void segmentContainerScrollsWhenTitlesDoNotFit_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<bool>("scrolls");
        // Segments are 100 wide here: four need 400 and overflow the 320 of the control, three
        // need 300 and fit.
        QTest::newRow("4 x 100 > 320") << 4 << true;
        QTest::newRow("3 x 100 <= 320") << 3 << false;
    }
    void segmentContainerScrollsWhenTitlesDoNotFit()
    {
        QFETCH(int, titles);
        QFETCH(bool, scrolls);
        // Declared before the container, which becomes its child. The container is thus destroyed
        // first and leaves its parent; in the other order the screen would delete an object that
        // lives on the stack.
        QWidget screen;
        screen.resize(320, 100);
        auto *control = new SegmentedControl(&screen);
        control->setGeometry(0, 10, 320, 40);
        QStringList names;
        for (int i = 0; i < titles; ++i)
            names << QStringLiteral("第%1项").arg(i + 1);
        control->setSectionTitles(names);
        // Selected before the container exists, to show that the container takes over an earlier
        // selection and not just later changes.
        control->setSelectedSegmentIndex(titles - 1);
        SegmentedControlContainerView container(control);
        container.setParent(&screen);
        // The container takes the place the control had in its parent.
        QCOMPARE(container.geometry(), QRect(0, 10, 320, 40));
        QCOMPARE(container.segmentedControlNeedsScrolling(), scrolls);
        QCOMPARE(container.scrollView()->isScrollEnabled(), scrolls);
        // When scrolling, the control grows to its full 400 and the container shows 320 of it;
        // otherwise it keeps the 320 it was given.
        QCOMPARE(control->width(), scrolls ? titles * 100 : 320);
        // The third segment starts after two of 100 in both rows, so the 20 left over with three
        // titles are not shared out among the segments.
        QCOMPARE(container.rectForSegmentIndex(2), QRectF(200, 0, 100, 40));
        // The last segment, selected before, is in view from the start.
        QCOMPARE(container.scrollView()->contentOffset().x(), scrolls ? titles * 100.0 - 320 : 0.0);
        // From an offset of 400 - 320 = 80 the container has to follow the new selection back to
        // 0; with three titles it never left 0.
        control->setSelectedSegmentIndex(0);
        QCOMPARE(container.scrollView()->contentOffset().x(), 0.0);
    }

    void baseScreenBackButtonFollowsLoadType_data()
    {
        QTest::addColumn<int>("loadType");
        QTest::addColumn<bool>("pops");
        QTest::addColumn<bool>("dismisses");
        // The load type decides what the back button does: 333127 pops the screen, 333128 asks to
        // be dismissed, and 0 does neither and logs an error.
        QTest::newRow("pushed") << 333127 << true << false;
        QTest::newRow("presented") << 333128 << false << true;
        QTest::newRow("unset") << 0 << false << false;
    }
    void baseScreenBackButtonFollowsLoadType()
    {
        QFETCH(int, loadType);
        QFETCH(bool, pops);
        QFETCH(bool, dismisses);
        Window window;
        auto root = std::make_shared<ViewController>();
        auto nav = std::make_shared<NavigationController>(root);
        window.setRootViewController(nav);
        // Needed for the check of isVisible() below, as a Qt widget counts as visible only when
        // its ancestors are shown.
        window.show();
        auto screen = std::make_shared<ACBaseViewController>();
        // Set before the push, so it is in place by the time the screen builds its bar.
        screen->setLoadType(loadType);
        bool dismissed = false;
        // Sender and receiver are in one thread, so the flag is already set when tap() returns.
        connect(screen.get(), &ACBaseViewController::dismissRequested, this, [&] { dismissed = true; });
        nav->pushViewController(screen, false);

        QCOMPARE(screen->view()->palette().color(QPalette::Window), QColor(234, 234, 234));
        QPushButton *back = screen->backButton();
        QVERIFY(back && back->isVisible());
        QCOMPARE(back->size(), QSize(40, 20));
        QCOMPARE(screen->navigationItem().leftItems.first().widget.data(), back);
        testsupport::tap(back);
        // Compared with the expected flag rather than just verified, so the rows that must not pop
        // are checked too.
        QCOMPARE(nav->topViewController() == root.get(), pops);
        QCOMPARE(dismissed, dismisses);
        // The message has to appear exactly when the tap led to neither action.
        QCOMPARE(logs.lines.contains(QStringLiteral("error 未设置 视图控制器 加载方式")), !pops && !dismisses);
        QVERIFY(!screen->shouldAutorotate());
        QVERIFY(screen->shouldAutorotateToInterfaceOrientation(ACBaseViewController::InterfaceOrientation::Portrait));
        QVERIFY(!screen->shouldAutorotateToInterfaceOrientation(
            ACBaseViewController::InterfaceOrientation::PortraitUpsideDown));
    }

    void baseScreenWithoutBackButton()
    {
        Window window;
        auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        window.setRootViewController(nav);
        auto screen = std::make_shared<ACBaseViewController>();
        // Has to come before the push, like the load type above.
        screen->setDoNotNeedBackButton(true);
        nav->pushViewController(screen, false);
        // Called only so that the view exists by the time of the checks; this window is never
        // shown.
        screen->view();
        QVERIFY(!screen->backButton());
        QVERIFY(screen->navigationItem().leftItems.isEmpty());
    }

    void barBackgroundBeforeSystem5()
    {
        // The version is read when the background is set, so it has to change before
        // setBackground(). Below 5 the image goes into a label of its own inside the bar.
        Device::current().systemVersion = QStringLiteral("4.3");
        NavigationController nav(std::make_shared<ViewController>());
        NavigationBar *bar = nav.navigationBar();
        QPixmap image(320, 44);
        image.fill(Qt::darkRed);
        setBackground(bar, image);
        auto *imageView = bar->findChild<QLabel *>(QStringLiteral("navigationBarBackground"));
        QVERIFY(imageView);
        QCOMPARE(imageView->geometry(), bar->rect());
        // Qt keeps child widgets in stacking order, lowest first, so being first means that the
        // bar's buttons stay above the image.
        QCOMPARE(bar->children().first(), imageView); // the lowest subview
        QCOMPARE(imageView->palette().color(QPalette::Window), QColor(Qt::white));

        // A fresh controller is used because the first bar already holds its label, which would
        // hide whether the newer version adds one.
        Device::current().systemVersion = QStringLiteral("7.0");
        NavigationController modern(std::make_shared<ViewController>());
        setBackground(modern.navigationBar(), image);
        QVERIFY(!modern.navigationBar()->findChild<QLabel *>(QStringLiteral("navigationBarBackground")));
    }
};

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
