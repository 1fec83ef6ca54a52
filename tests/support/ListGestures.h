#pragma once

// Finger gestures on the lists of a window: drags in window coordinates,
// scrolling a list to its ends, and pulling it to refresh.

#include "platform/views/ScrollView.h"
#include "support/Ui.h"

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
// that arrives meanwhile is not scrolled through). True when it did.
inline bool scrollToEnd(platform::ScrollView *list, QWidget *window)
{
    const QRect f = frameIn(list, window);
    const qreal end = list->maximumOffset().y();
    for (int i = 0; i < 30 && list->contentOffset().y() < end; ++i)
        drag(window, QPoint(f.center().x(), f.bottom() - 20), QPoint(f.center().x(), f.top() + 20));
    return list->contentOffset().y() >= end;
}

// Drags down no further than the top, so that it never pulls.
inline void scrollToTop(platform::ScrollView *list, QWidget *window)
{
    const QRect f = frameIn(list, window);
    for (int i = 0; i < 60 && list->contentOffset().y() > list->minimumOffset().y(); ++i) {
        const int length = int(qMin<qreal>(list->contentOffset().y() - list->minimumOffset().y(), f.height() - 40));
        drag(window, QPoint(f.center().x(), f.top() + 20), QPoint(f.center().x(), f.top() + 20 + qMax(length, 12)));
    }
}

// From the top, a pull well past the refresh threshold.
inline void pull(platform::ScrollView *list, QWidget *window)
{
    scrollToTop(list, window);
    const QRect f = frameIn(list, window);
    drag(window, QPoint(160, f.top() + 10), QPoint(160, f.top() + 300), 15);
}

} // namespace testsupport
