#pragma once

// Finger gestures on the lists of a window: drags in window coordinates,
// scrolling a list to its ends, pulling it to refresh, tapping a row; and
// what a row shows.

#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "support/Ui.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// A finger drag from one window point to another.
inline void drag(QWidget *window, QPoint from, QPoint to, int steps = 10)
{
    QWindow *w = window->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(w, from + (to - from) * i / steps, 20);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to, 20);
}

// Drags up until the end of the list as it is now comes into view (a page
// that arrives meanwhile is not scrolled through). True when it did. The
// drags go through the list's own window unless another is named.
inline bool scrollToEnd(platform::ScrollView *list, QWidget *window = nullptr)
{
    if (!window)
        window = list->window();
    const QRect f = frameIn(list, window);
    const qreal end = list->maximumOffset().y();
    for (int i = 0; i < 30 && list->contentOffset().y() < end; ++i)
        drag(window, QPoint(f.center().x(), f.bottom() - 20), QPoint(f.center().x(), f.top() + 20));
    return list->contentOffset().y() >= end;
}

// Drags down no further than the top, so that it never pulls.
inline void scrollToTop(platform::ScrollView *list, QWidget *window = nullptr)
{
    if (!window)
        window = list->window();
    const QRect f = frameIn(list, window);
    for (int i = 0; i < 60 && list->contentOffset().y() > list->minimumOffset().y(); ++i) {
        const int length = int(qMin<qreal>(list->contentOffset().y() - list->minimumOffset().y(), f.height() - 40));
        drag(window, QPoint(f.center().x(), f.top() + 20), QPoint(f.center().x(), f.top() + 20 + qMax(length, 12)));
    }
}

// From the top, a pull well past the refresh threshold.
inline void pull(platform::ScrollView *list, QWidget *window = nullptr)
{
    if (!window)
        window = list->window();
    scrollToTop(list, window);
    const QRect f = frameIn(list, window);
    drag(window, QPoint(160, f.top() + 10), QPoint(160, f.top() + 300), 15);
}

// Scrolls the row to the top of the list and taps it.
inline void tapRow(platform::TableView *table, int row)
{
    table->scrollToRow(row, platform::TableView::ScrollPosition::Top, false);
    platform::TableViewCell *cell = table->cellForRowAt(row);
    QVERIFY(cell);
    QTest::mouseClick(table->window()->windowHandle(), Qt::LeftButton, {},
                      cell->mapTo(table->window(), QPoint(40, qMin(30, cell->height() / 2))));
}

inline platform::TableViewCell *lastRow(platform::TableView *table)
{
    return table->cellForRowAt(table->numberOfRows() - 1);
}

// The text of a named label in a row; "<none>" when it holds none.
inline QString labelText(const QWidget *in, const char *name)
{
    auto *l = in ? in->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
}

// The list's loading overlay is showing.
inline bool loading(const platform::ScrollView *list)
{
    return shownOverlay(list->parentWidget());
}

} // namespace testsupport
