// Scroll view, table view and pull-to-refresh, driven with the mouse through
// the window as a user's touches would be.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace platform;

namespace {

// A data source and delegate that record what the table asks and tells.
struct Rows : TableViewDataSource, TableViewDelegate, PullToRefreshControlDelegate {
    // The table asks for these while it loads, so a test that changes them calls reloadData()
    // afterwards.
    int count = 10000;
    int height = 156;
    bool selectable = true;
    // Counts cells built from new, not those taken back from the pool, which is what shows whether
    // reuse works.
    int created = 0;
    QList<int> displayed;
    QList<int> selected;
    // One entry for each drag that ended, telling whether the view still had a way to move by
    // itself.
    QList<bool> endDragging;
    int endDecelerating = 0;
    int buttonClicks = 0;
    int refreshes = 0;
    // Null except in the pull-to-refresh test; once set, the scroll events below are passed on to
    // it.
    PullToRefreshControl *control = nullptr;

    int numberOfRows(TableView *) override { return count; }
    int heightForRow(TableView *, int) override { return height; }
    // Asks the pool first and builds a cell only when that has none. The label and button are
    // found again by object name, so nothing has to remember which cell holds which.
    TableViewCell *cellForRow(TableView *table, int row) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("row"));
            auto *label = new QLabel(cell->contentView());
            label->setObjectName(QStringLiteral("label"));
            label->setGeometry(10, 10, 150, 20);
            auto *button = new QPushButton(QStringLiteral("go"), cell->contentView());
            button->setObjectName(QStringLiteral("button"));
            button->setGeometry(200, 10, 80, 40);
            // Connected once, when the cell is built. Done on every call, a reused cell would
            // count one click several times.
            QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
            ++created;
        }
        // Set for new and reused cells alike, since a cell from the pool still carries the number
        // of the row it showed before.
        cell->findChild<QLabel *>(QStringLiteral("label"))->setText(QString::number(row));
        return cell;
    }
    void willDisplayCell(TableView *, TableViewCell *, int row) override { displayed << row; }
    bool willSelectRow(TableView *, int) override { return selectable; }
    void didSelectRow(TableView *, int row) override { selected << row; }
    void scrollViewDidScroll(ScrollView *view) override
    {
        // The control hears of scrolling only through this delegate, so without the forwarding a
        // pull would never show it or start a refresh.
        if (control)
            control->containingScrollViewDidScroll(view);
    }
    void scrollViewDidEndDragging(ScrollView *view, bool willDecelerate) override
    {
        endDragging << willDecelerate;
        if (control)
            control->containingScrollViewDidEndDragging(view);
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { ++endDecelerating; }
    void pullToRefreshControlDidRefresh(PullToRefreshControl *) override { ++refreshes; }
};

// A 320 x 400 window holding one table.
struct TableWindow {
    QWidget window;
    TableView *table;
    Rows rows;

    // The row count is set before the table loads and the table loads before the window shows, so
    // the first rows are laid out by the time a test begins.
    explicit TableWindow(int count = 10000)
    {
        rows.count = count;
        window.resize(320, 400);
        table = new TableView(&window);
        table->setGeometry(window.rect());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->reloadData();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Mouse events are sent to the native window, so Qt itself finds the widget under the pointer,
    // be it row, button or table. The handle is there because the constructor has shown the
    // window.
    QWindow *handle() { return window.windowHandle(); }

    // Press, move in steps of `step` points every `delayMs`, release.
    void drag(QPoint from, QPoint to, int delayMs = 40, int steps = 10)
    {
        // With zero steps nothing moves between press and release, which makes a tap. With ten, a
        // drag from y 300 to y 100 passes 280, 260 and so on, and the pauses between moves set its
        // speed.
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(handle(), from + (to - from) * i / steps, delayMs);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, to, delayMs);
    }
};

// Three 320-point pages with a table on the first, as the order lists have.
struct PagerWindow {
    QWidget window;
    ScrollView *pager;
    TableView *table;
    // Pager and table get separate recorders, so a test can tell which of the two took a drag.
    Rows pagerEvents;
    Rows rows;

    PagerWindow()
    {
        window.resize(320, 400);
        pager = new ScrollView(&window);
        pager->setGeometry(window.rect());
        // Three pages of 320 points across, and exactly as high as the view, so the pager itself
        // has nowhere to go vertically.
        pager->setContentSize(QSize(960, 400));
        pager->setPagingEnabled(true);
        pager->setDelegate(&pagerEvents);
        table = new TableView(pager->contentView());
        table->setGeometry(0, 0, 320, 400);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->reloadData();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Counts pooled cells along with those in view, and also cells waiting for a deferred deletion.
int cellWidgets(TableView *table)
{
    return table->findChildren<TableViewCell *>().size();
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With no durations a scroll, bounce or coast is over when the call or the release
        // returns. Tests about the motion itself set a time on their own table.
        ScrollView::defaultAnimatedScrollMs = 0;
        ScrollView::defaultBounceMs = 0;
        ScrollView::defaultDecelerationMs = 0;
    }

    // Scrolled by steps of any size, a screenful of rows (four of 156 points
    // in 400 at most) plus two cells exist at any time, and only that many
    // were ever made: cells leaving the view come back for the rows that
    // enter it, even when a step replaces every row in view.
    void onlyVisibleRowsExist_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("97 points a frame") << 97;
        QTest::newRow("156, a row a frame") << 156;
        // This step is 11 points more than the view, so a row can still lie across two successive
        // screens. The step of 1000 leaves 600 points between them, more than a row, so no cell
        // can stay where it is.
        QTest::newRow("411, a screenful a frame") << 411;
        QTest::newRow("1000") << 1000;
    }
    void onlyVisibleRowsExist()
    {
        QFETCH(int, step);
        TableWindow w;
        TableView *table = w.table;
        QCOMPARE(table->contentSize().height(), 10000 * 156);
        // Three rows make 468 points and fill the 400-point view; row 3 would start just at 468.
        QCOMPARE(table->visibleRows(), (QList<int>{0, 1, 2}));
        int most = 0;
        for (int y = 0; y <= 10000 * 156 - 400; y += step) {
            table->setContentOffset(QPointF(0, y));
            // The loop never returns to the event loop, where deleteLater() takes effect. Without
            // this, cells already given up would still be counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            most = qMax(most, cellWidgets(table));
        }
        // The steps need not land on the very end, so it is set here: offset 1559600 falls inside
        // row 9997, which starts at 1559532.
        table->setContentOffset(QPointF(0, 10000 * 156 - 400));
        QCOMPARE(table->visibleRows(), (QList<int>{9997, 9998, 9999}));
        QCOMPARE(table->cellForRowAt(9999)->findChild<QLabel *>("label")->text(), QString("9999"));
        // A row out of view has no cell, even though it had one earlier.
        QVERIFY(!table->cellForRowAt(0));
        // Whole division gives 2, and the two rows cut off at top and bottom make 4, so the limit
        // for cells alive and cells made is 6.
        const int screenful = 400 / 156 + 2;
        QVERIFY2(most <= screenful + 2, qPrintable(QString::number(most)));
        QVERIFY2(w.rows.created <= screenful + 2, qPrintable(QString::number(w.rows.created)));
        // Pooled cells are hidden: only the rows in view show.
        int shown = 0;
        for (TableViewCell *cell : table->findChildren<TableViewCell *>())
            shown += cell->isVisible();
        QCOMPARE(shown, 3);
        QCOMPARE(table->rectForRow(9999), QRect(0, 9999 * 156, 320, 156));
        // One past the last row gives an empty rectangle.
        QCOMPARE(table->rectForRow(10000), QRect());
    }

    // With an estimate, a long list asks for the heights of the rows in
    // view only; those show at their own heights, what the user saw stays
    // put while rows above it are measured, and the end is reached. A list
    // up to the bound is measured whole at reload, as without.
    void longListsMeasureOnlyTheRowsInView()
    {
        struct Measured : Rows {
            QList<int> asked;
            // Heights run through 40, 70, 100, 130 and 160, averaging 100. Against an estimate of
            // 60 most rows come out different, so measuring them really shifts what lies below.
            static int heightOf(int row) { return 40 + (row % 5) * 30; }
            int heightForRow(TableView *, int row) override
            {
                asked << row;
                return heightOf(row);
            }
        };
        QWidget window;
        window.resize(320, 400);
        auto *table = new TableView(&window);
        table->setGeometry(window.rect());
        Measured rows;
        table->setDataSource(&rows);
        table->setEstimatedRowHeight(60);

        // Exactly at the bound the table still asks for every row, and just once each.
        rows.count = TableView::kMeasuredUpFront;
        table->reloadData();
        QCOMPARE(rows.asked.size(), TableView::kMeasuredUpFront);

        // Now above the bound, and the list of questions starts afresh so that the next limits
        // count this load only.
        rows.count = 10000;
        rows.asked.clear();
        table->reloadData();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first five rows already cover the view: they end at 40, 110, 210, 340 and 500. The
        // limit leaves room for being asked more than once on load and show.
        QVERIFY2(rows.asked.size() < 20, qPrintable(QString::number(rows.asked.size())));
        for (int r : table->visibleRows())
            QCOMPARE(table->rectForRow(r).height(), Measured::heightOf(r));

        // A jump into rows never measured, around row 5000 by the estimate.
        table->setContentOffset(QPointF(0, 300000));
        const int anchor = table->visibleRows().at(1);
        // The second visible row serves as the mark, and its distance from the view's top is what
        // the user sees. Positions in the content may change as rows above are measured; this
        // distance may not.
        const int anchorOnScreen = table->rectForRow(anchor).top() - qRound(table->contentOffset().y());
        for (int r : table->visibleRows())
            QCOMPARE(table->rectForRow(r).height(), Measured::heightOf(r));
        // Counted from the current offset, which the table may itself have corrected. Rows above
        // come into view and are measured: one of 160 points that was estimated at 60 pushes the
        // mark down by 100, so the offset has to grow by 100 for the mark to move by exactly 250.
        table->setContentOffset(table->contentOffset() - QPointF(0, 250));
        QCOMPARE(table->rectForRow(anchor).top() - qRound(table->contentOffset().y()), anchorOnScreen + 250);
        for (int r : table->visibleRows())
            QCOMPARE(table->rectForRow(r).height(), Measured::heightOf(r));

        // This maximum still rests on estimates. Measuring the last rows on arrival changes the
        // content's height, so the checks below compare with the height as it is afterwards.
        table->setContentOffset(table->maximumOffset());
        QCOMPARE(table->visibleRows().last(), 9999);
        QCOMPARE(table->rectForRow(9999).bottom() + 1, table->contentSize().height());
        QCOMPARE(qRound(table->contentOffset().y()), table->contentSize().height() - 400);
        // The total for the load, the jump, the step back and the end together: it grows with the
        // screens visited, not with the 10000 rows.
        QVERIFY2(rows.asked.size() < 80, qPrintable(QString::number(rows.asked.size())));
    }

    void willDisplayOrderAndReuse()
    {
        TableWindow w;
        TableView *table = w.table;
        // The table announces a row as it comes into view, in order from the top, and says nothing
        // for rows that stay.
        QCOMPARE(w.rows.displayed, (QList<int>{0, 1, 2}));
        TableViewCell *first = table->cellForRowAt(0);

        // Row 0 leaves at 156: its cell comes back for row 3.
        table->setContentOffset(QPointF(0, 156));
        QCOMPARE(w.rows.displayed, (QList<int>{0, 1, 2, 3}));
        // The very same cell, not just an equal one: the leaving row gives its cell up before the
        // entering row asks for one.
        QCOMPARE(table->cellForRowAt(3), first);
        QCOMPARE(first->findChild<QLabel *>("label")->text(), QString("3"));

        w.rows.displayed.clear();
        table->reloadData();
        // A reload announces the rows in view again, though the offset has not changed, and starts
        // from row 1, the first one showing.
        QCOMPARE(w.rows.displayed, (QList<int>{1, 2, 3}));

        // A reload with fewer rows pulls the view back to the content's end.
        w.rows.count = 2;
        w.rows.displayed.clear();
        table->reloadData();
        // Two rows make 312 points, less than the view's 400, so the old offset of 156 is no
        // longer possible and falls back to 0.
        QCOMPARE(table->contentOffset(), QPointF(0, 0));
        QCOMPARE(w.rows.displayed, (QList<int>{0, 1}));
        QCOMPARE(table->visibleRows(), (QList<int>{0, 1}));
    }

    void tapsAndDrags_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("buttonClicks");
        // Row 1 spans y 156..311; its button sits at x 200..279, y 166..205.
        QTest::newRow("tap on a row") << QPoint(60, 200) << QPoint(60, 200) << true << QList<int>{1} << 0;
        // Moves of 4 and 5 points stay within the slop, so the press is still a tap when it ends.
        QTest::newRow("small wobble is still a tap")
            << QPoint(60, 200) << QPoint(64, 205) << true << QList<int>{1} << 0;
        QTest::newRow("row that will not select") << QPoint(60, 200) << QPoint(60, 200) << false << QList<int>{} << 0;
        QTest::newRow("button inside a row") << QPoint(240, 180) << QPoint(240, 180) << true << QList<int>{} << 1;
        QTest::newRow("drag from a row") << QPoint(60, 300) << QPoint(60, 100) << true << QList<int>{} << 0;
        QTest::newRow("drag from a button") << QPoint(240, 180) << QPoint(240, 20) << true << QList<int>{} << 0;
    }

    void tapsAndDrags()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, selectable);
        QFETCH(QList<int>, selected);
        QFETCH(int, buttonClicks);
        TableWindow w;
        w.rows.selectable = selectable;
        // Equal points mean a tap, made with no moves at all.
        w.drag(from, to, 40, from == to ? 0 : 10);
        QCOMPARE(w.rows.selected, selected);
        QCOMPARE(w.rows.buttonClicks, buttonClicks);
        // A drag cancels the press it began with: no button is left held down.
        for (auto *button : w.table->findChildren<QPushButton *>())
            QVERIFY(!button->isDown());
        // The drag takes over at the first step past the slop, 1/10 of the way.
        const qreal dragged = from == to || qAbs(to.y() - from.y()) < 10 ? 0 : (from.y() - to.y()) * 0.9;
        // The drag from 300 to 100 scrolls 180 of its 200 points, and the one from the button 144
        // of 160. The wobble of 5 points scrolls nothing.
        QCOMPARE(w.table->contentOffset().y(), dragged);
        // The end of a drag is reported only if one began, so taps leave the list empty.
        QCOMPARE(w.rows.endDragging.size(), dragged > 0 ? 1 : 0);
    }

    void pullToRefresh_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pull");
        QTest::addColumn<int>("refreshes");
        // The content follows half the finger past the top; 8 points go to the slop.
        QTest::newRow("short list, far pull") << 2 << 250 << 1;
        QTest::newRow("long list, far pull") << 10000 << 250 << 1;
        // At half the finger's way this moves the content by 65 points at most, against up to 125
        // for the far pulls.
        QTest::newRow("pull short of the threshold") << 10000 << 130 << 0;
    }

    void pullToRefresh()
    {
        QFETCH(int, rows);
        QFETCH(int, pull);
        QFETCH(int, refreshes);
        TableWindow w(rows);
        auto *control = new PullToRefreshControl(w.table);
        control->setUpperInset(0);
        control->setFadesOnReturn(true);
        control->setBodyColor(Qt::black);
        control->setSkinColor(Qt::white);
        control->setLineWidth(1.0);
        control->setShadowBlur(4.0);
        control->setShadowColor(Qt::black);
        // Both directions are needed: the control reports a refresh to the recorder, and the
        // recorder passes the table's scroll events to the control.
        control->setDelegate(&w.rows);
        w.rows.control = control;
        QVERIFY(!control->isVisible());

        // Pressed and moved by hand instead of with drag(), because the checks in the middle need
        // the finger still down.
        QTest::mousePress(w.handle(), Qt::LeftButton, {}, QPoint(160, 40));
        for (int y = 40; y <= 40 + pull; y += 20)
            QTest::mouseMove(w.handle(), QPoint(160, y), 40);
        QVERIFY(control->isVisible());
        QVERIFY(control->pullDistance() > 0);
        QVERIFY(w.table->isDragging());
        QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, QPoint(160, 40 + pull), 40);

        // True for the short pull as well: the content was past its top and still had to return.
        QCOMPARE(w.rows.endDragging, QList<bool>{true});
        QCOMPARE(w.rows.refreshes, refreshes);
        QCOMPARE(control->isRefreshing(), refreshes == 1);
        // While refreshing, the top inset holds the list down by this height, so it rests at a
        // negative offset. After a short pull both return to zero and the control hides.
        const int held = refreshes ? PullToRefreshControl::kHoldHeight : 0;
        QCOMPARE(w.table->contentInset().top(), held);
        QCOMPARE(w.table->contentOffset(), QPointF(0, -held));
        QCOMPARE(control->isVisible(), refreshes == 1);
        if (!refreshes)
            return;

        // Pulling again while refreshing asks for nothing more.
        w.drag(QPoint(160, 40), QPoint(160, 300));
        QCOMPARE(w.rows.refreshes, 1);

        // Called twice on purpose: the second call finds no refresh under way and must leave inset
        // and offset alone.
        control->endRefreshing();
        control->endRefreshing();
        QVERIFY(!control->isRefreshing());
        QCOMPARE(w.table->contentInset().top(), 0);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 0));
        QVERIFY(!control->isVisible());
        QCOMPARE(w.table->visibleRows().first(), 0);

        // And a new pull refreshes again.
        w.drag(QPoint(160, 40), QPoint(160, 300));
        // The counter was not reset, so 2 means one refresh from the first pull and one from this.
        QCOMPARE(w.rows.refreshes, 2);
    }

    void paging_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("endDecelerating");
        // The first step goes to the slop, so the pages move by 180 points, past the 160 that make
        // half a page.
        QTest::newRow("slow drag past half a page") << -200 << 40 << 1 << 1;
        QTest::newRow("slow drag short of half") << -100 << 100 << 0 << 1;
        // Far short of half a page, but fast: speed alone turns it.
        QTest::newRow("quick flick") << -60 << 1 << 1 << 1;
        // There is no page before the first, so the pager returns to where it was and still
        // reports that it came to rest.
        QTest::newRow("quick flick past the first page") << 60 << 1 << 0 << 1;
        // Speed and distance both point onward, yet a single swipe goes no further than the next
        // page.
        QTest::newRow("long quick swipe turns one page") << -300 << 1 << 1 << 1;
    }

    // Horizontal drags page, even when they start on the table.
    void paging()
    {
        QFETCH(int, dx);
        QFETCH(int, delayMs);
        QFETCH(int, page);
        QFETCH(int, endDecelerating);
        PagerWindow w;
        QWidget &window = w.window;
        ScrollView &pager = *w.pager;
        TableView *table = w.table;
        Rows &pagerEvents = w.pagerEvents;
        Rows &rows = w.rows;

        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(160, 200));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window.windowHandle(), QPoint(160 + dx * i / 10, 200), delayMs);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(160 + dx, 200), delayMs);

        QCOMPARE(pager.contentOffset(), QPointF(320 * page, 0));
        QCOMPARE(pagerEvents.endDecelerating, endDecelerating);
        QCOMPARE(pagerEvents.endDragging, QList<bool>{true});
        // The press landed on the table, but the sideways move belongs to the pager: the table
        // neither scrolls nor reports a drag.
        QCOMPARE(table->contentOffset(), QPointF(0, 0));
        QVERIFY(rows.endDragging.isEmpty());
    }

    void verticalDragInsidePagerScrollsTable()
    {
        PagerWindow w;
        QWidget &window = w.window;
        ScrollView &pager = *w.pager;
        TableView *table = w.table;
        // The finger drifts 5 points sideways while going up, so the larger vertical movement has
        // to decide for the table. It follows 180 of the 200 points, the first step of 20 going to
        // the slop.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(160, 300));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window.windowHandle(), QPoint(165, 300 - 20 * i), 40);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(165, 100), 40);
        QCOMPARE(table->contentOffset(), QPointF(0, 180));
        QCOMPARE(pager.contentOffset(), QPointF(0, 0));
    }

    void flickCoastsAndReportsItsEnd()
    {
        TableWindow w;
        w.table->setDecelerationMs(150); // about a second of coasting: room for a slow machine
        w.drag(QPoint(160, 350), QPoint(160, 150), 2);
        // As far as the finger itself carried the list; anything beyond is coasting, and the check
        // below asks for more than 100 points of it.
        const qreal released = 200 - 20;
        QCOMPARE(w.rows.endDragging, QList<bool>{true});
        QVERIFY(w.table->isDecelerating());
        QTRY_COMPARE(w.rows.endDecelerating, 1);
        QVERIFY2(w.table->contentOffset().y() > released + 100,
                 qPrintable(QString::number(w.table->contentOffset().y())));
        QVERIFY(!w.table->isDecelerating());

        // A touch on a coasting list stops it and selects nothing.
        w.drag(QPoint(160, 350), QPoint(160, 150), 2);
        QVERIFY(w.table->isDecelerating());
        // Taken while the second flick is still coasting. Stopping it by touch is not reported as
        // a natural end, so the number must stay the same.
        const int before = w.rows.endDecelerating;
        QTest::mouseClick(w.handle(), Qt::LeftButton, {}, QPoint(60, 200));
        QVERIFY(!w.table->isDecelerating());
        QVERIFY(w.rows.selected.isEmpty());
        QCOMPARE(w.rows.endDecelerating, before);
    }

    void wheelScrollsWithinBounds()
    {
        TableWindow w(3); // 468 points of content in a 400-point view
        // Sends the event straight to the table. An angle of 120 is one notch of an ordinary
        // wheel, and a negative one scrolls down.
        auto wheel = [&](int angle) {
            QWheelEvent e(QPointF(160, 200), w.table->mapToGlobal(QPointF(160, 200)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.table, &e);
        };
        wheel(-120);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 40));
        // A notch is worth 40 points, so five more would reach 240, but the content ends at 468 -
        // 400 = 68. On the way back the same five stop at 0.
        wheel(-120 * 5);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 68));
        wheel(120 * 5);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 0));
    }

    void scrollToRowAndAnimatedOffset()
    {
        TableWindow w;
        // A short but real duration, so the start and the end of the animation can be told apart.
        w.table->setAnimatedScrollMs(40);
        struct Ends : Rows {
            int animations = 0;
            void scrollViewDidEndScrollingAnimation(ScrollView *) override { ++animations; }
        } ends;
        w.table->setDataSource(&ends);
        w.table->setDelegate(&ends);
        // Needed after the change of data source, so that the rows are asked for and recorded by
        // the new one.
        w.table->reloadData();
        w.table->scrollToRow(50, TableView::ScrollPosition::Top, true);
        // An animated scroll has not moved yet when the call returns; its end is told through the
        // delegate.
        QCOMPARE(w.table->contentOffset().y(), 0.0);
        QTRY_COMPARE(ends.animations, 1);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 50 * 156));
        QVERIFY(ends.displayed.contains(50));
        // Row 9999 starts at 1559844, but the last possible offset is 1559600, so the row shows at
        // the bottom of the view and not at its top.
        w.table->scrollToRow(9999, TableView::ScrollPosition::Top, false);
        QCOMPARE(w.table->contentOffset(), QPointF(0, 10000 * 156 - 400));
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
