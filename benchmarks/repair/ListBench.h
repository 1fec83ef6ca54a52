#pragma once

// What the list benchmarks share: the peak memory beside the times, and a
// scroll of a table from its first row to its last.

#include "PeakMemory.h"
#include "platform/views/TableView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

inline void reportPeak(benchmark::State &state)
{
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// Each iteration scrolls the table end to end, `state.range(0)` points a
// frame, and back to the top. Counts the rows, the frames and the most
// row widgets that existed at once.
inline void scrollEndToEnd(benchmark::State &state, platform::TableView *table)
{
    const qreal step = state.range(0);
    int steps = 0;
    int mostCells = 0;
    for (auto _ : state) {
        const qreal end = table->maximumOffset().y();
        for (qreal y = 0; y <= end; y += step) {
            table->setContentOffset(QPointF(0, y));
            table->repaint();
            // One turn of the event loop per frame, as on screen: rows
            // that left the view are deleted there.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mostCells = std::max(mostCells, int(table->findChildren<platform::TableViewCell *>().size()));
            ++steps;
        }
        table->setContentOffset(QPointF(0, 0));
    }
    state.counters["rows"] = table->numberOfRows();
    state.counters["most_cell_widgets"] = mostCells;
    state.counters["frames"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    reportPeak(state);
}
