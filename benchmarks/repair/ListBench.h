#pragma once

// What the list benchmarks share: the peak memory beside the times, and
// scrolling a table beside a QListView of the same rows.

#include "PeakMemory.h"
#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <QListView>
#include <QStandardItemModel>

inline void reportPeak(benchmark::State &state)
{
    state.counters["VmHWM_MiB"] = double(bench::peakKiB()) / 1024.0;
}

// A list view of `rows` items of one height, each made by `item`, at the
// table's place on screen.
template <typename MakeItem>
std::unique_ptr<QListView> referenceList(int rows, int height, const QSize &size, MakeItem item)
{
    auto *model = new QStandardItemModel(rows, 1);
    for (int r = 0; r < rows; ++r) {
        QStandardItem *made = item(r);
        made->setSizeHint(QSize(size.width(), height));
        model->setItem(r, made);
    }
    auto view = std::make_unique<QListView>();
    model->setParent(view.get());
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(size);
    view->show();
    return view;
}
