#pragma once

// Scrolling our table beside a QListView of the same rows, in one run: the
// same frame loop for both, in pairs, the time per frame of each, and their
// ratio printed at the end.

#include "platform/views/TableView.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QScrollBar>

#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace bench {

struct Comparison {
    double clientMs = 0;
    double referenceMs = 0;
    double ratio = 0;
    int mostCells = 0;
};

// By step: the latest comparison measured.
inline std::map<int, Comparison> &comparisons()
{
    static std::map<int, Comparison> byStep;
    return byStep;
}

// The process's processor time, its helper threads' included (the painter
// hands large fills to a pool): the other engineers' builds on the machine
// do not count, as in wall time.
inline qint64 processNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What scrolls in a frame loop: the view painted each frame, the offset of
// its end, how to scroll it, and what to do untimed after each frame.
struct Scroller {
    QWidget *painted = nullptr;
    std::function<qreal()> end;
    std::function<void(qreal)> scrollTo;
    std::function<void()> afterFrame;
};

// Our table, counting into `mostCells` the most row widgets alive at once
// (shown and pooled).
inline Scroller tableScroller(platform::TableView *table, int *mostCells)
{
    return {table, [table] { return table->maximumOffset().y(); },
            [table](qreal y) { table->setContentOffset(QPointF(0, y)); },
            [table, mostCells] {
                *mostCells = std::max(*mostCells, int(table->findChildren<platform::TableViewCell *>().size()));
            }};
}

// A list view scrolled by pixels.
inline Scroller listViewScroller(QAbstractItemView *view)
{
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScrollBar *bar = view->verticalScrollBar();
    return {view->viewport(), [bar] { return qreal(bar->maximum()); }, [bar](qreal y) { bar->setValue(int(y)); }, {}};
}

// From the top, `step` points a frame, painting and turning the event loop
// once per frame as on screen, for at most `maxFrames` frames or to the
// end; then back to the top. Only the frames are timed, in processor time.
// Milliseconds per frame.
inline double scrollRun(const Scroller &s, int step, int maxFrames, int *frames)
{
    qint64 nanoseconds = 0;
    int n = 0;
    const qreal last = s.end();
    for (qreal y = 0; y <= last && n < maxFrames; y += step, ++n) {
        const qint64 start = processNanoseconds();
        s.scrollTo(y);
        s.painted->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        nanoseconds += processNanoseconds() - start;
        if (s.afterFrame)
            s.afterFrame();
    }
    s.scrollTo(0);
    QCoreApplication::processEvents();
    if (frames)
        *frames += n;
    return n ? double(nanoseconds) / 1e6 / n : 0;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The same scroll, `state.range(0)` points a frame, of our table and of a
// QListView of the same rows, in pairs (client, QListView, client, ...) so
// that both meet the same load; medians of each and of the pairs' ratios.
inline void scrollBesideQListView(benchmark::State &state, platform::TableView *table, QAbstractItemView *view,
                                  int pairs = 5, int maxFrames = 600)
{
    const int step = int(state.range(0));
    int mostCells = 0;
    const Scroller client = tableScroller(table, &mostCells);
    const Scroller reference = listViewScroller(view);
    std::vector<double> clientMs, referenceMs, ratios;
    for (auto _ : state) {
        for (int p = 0; p < pairs; ++p) {
            clientMs.push_back(scrollRun(client, step, maxFrames, nullptr));
            referenceMs.push_back(scrollRun(reference, step, maxFrames, nullptr));
            if (referenceMs.back() > 0)
                ratios.push_back(clientMs.back() / referenceMs.back());
        }
    }
    Comparison &c = comparisons()[step];
    c = {median(clientMs), median(referenceMs), median(ratios), mostCells};
    state.counters["client_ms_per_frame"] = c.clientMs;
    state.counters["qlistview_ms_per_frame"] = c.referenceMs;
    state.counters["ratio"] = c.ratio;
    state.counters["most_cell_widgets"] = mostCells;
}

// Our table alone from its first row to its last.
inline void scrollTable(benchmark::State &state, platform::TableView *table)
{
    int mostCells = 0, frames = 0;
    double ms = 0;
    for (auto _ : state)
        ms = scrollRun(tableScroller(table, &mostCells), int(state.range(0)), INT_MAX, &frames);
    state.counters["ms_per_frame"] = ms;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = table->numberOfRows();
    state.counters["most_cell_widgets"] = mostCells;
}

// The client's time per frame over the QListView's, for each step measured.
inline void printRatios(const char *what)
{
    for (const auto &[step, c] : comparisons())
        std::printf("%s, %d points a frame: client %.3f ms, QListView %.3f ms a frame (medians), ratio %.2f; "
                    "at most %d row widgets alive\n",
                    what, step, c.clientMs, c.referenceMs, c.ratio, c.mostCells);
}

} // namespace bench
