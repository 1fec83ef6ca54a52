// A table of 10,000 order-sized rows (156 points, two labels each), filled and
// scrolled end to end on the offscreen platform, beside a QListView of the
// same rows in the same run. Reports the time and the process's peak
// memory (VmHWM).
#include "BenchMain.h"
#include "ScrollBench.h"
#include "platform/views/TableView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kRowHeight = 156;

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}

QString title(int row)
{
    return QStringLiteral("水电维修(水龙头) %1").arg(row);
}
QString time(int row)
{
    return QStringLiteral("2014-03-0%1 10:00").arg(row % 9 + 1);
}

struct Orders : TableViewDataSource {
    int rows = 10000;
    int numberOfRows(TableView *) override { return rows; }
    int heightForRow(TableView *, int) override { return kRowHeight; }
    TableViewCell *cellForRow(TableView *table, int row) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("order"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("order"));
            auto *title = new QLabel(cell->contentView());
            title->setObjectName(QStringLiteral("title"));
            title->setGeometry(18, 17, 130, 42);
            auto *time = new QLabel(cell->contentView());
            time->setObjectName(QStringLiteral("time"));
            time->setGeometry(18, 128, 130, 11);
        }
        cell->findChild<QLabel *>(QStringLiteral("title"))->setText(title(row));
        cell->findChild<QLabel *>(QStringLiteral("time"))->setText(time(row));
        return cell;
    }
};

struct Screen {
    QWidget window;
    TableView *table;
    Orders orders;
    Screen()
    {
        window.resize(320, 505);
        table = new TableView(&window);
        table->setGeometry(window.rect());
        table->setDataSource(&orders);
        window.show();
        QCoreApplication::processEvents();
    }
};

void BM_FillTable(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        screen.table->reloadData();
        QCoreApplication::processEvents();
    }
    state.counters["peak_kB"] = double(statusKilobytes("VmHWM:"));
}
BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);

// One iteration scrolls from the first row to the last in steps of `step`
// points (first argument) through `rows` rows (second), letting the table lay
// out and paint after each step. Run one size per process to compare peaks:
// --benchmark_filter='ScrollEndToEnd/156/100$' and '.../156/10000$'.
void BM_ScrollEndToEnd(benchmark::State &state)
{
    const long before = statusKilobytes("VmRSS:");
    Screen screen;
    screen.orders.rows = int(state.range(1));
    screen.table->reloadData();
    const int step = int(state.range(0));
    const int end = screen.orders.rows * kRowHeight - screen.table->height();
    int mostCells = 0;
    for (auto _ : state) {
        for (int y = 0; y <= end; y += step) {
            screen.table->setContentOffset(QPointF(0, y));
            QCoreApplication::processEvents();
        }
        mostCells = qMax(mostCells, int(screen.table->findChildren<TableViewCell *>().size()));
        screen.table->setContentOffset(QPointF(0, 0));
    }
    state.counters["steps"] = end / step + 1;
    state.counters["cell_widgets"] = mostCells;
    state.counters["rss_before_kB"] = double(before);
    state.counters["peak_kB"] = double(statusKilobytes("VmHWM:"));
}
BENCHMARK(BM_ScrollEndToEnd)->Args({52, 10000})->Args({156, 100})->Args({156, 10000})->Unit(benchmark::kMillisecond);

struct TwoLines : QStringListModel {
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(320, kRowHeight);
        return QStringListModel::data(index, role);
    }
};

// The same 10,000 rows in our table and in a QListView of two-line items of
// the same height, scrolled in the same frame loop, in pairs.
void BM_ScrollBesideQListView(benchmark::State &state)
{
    Screen screen;
    screen.table->reloadData();
    QStringList rows;
    for (int r = 0; r < screen.orders.rows; ++r)
        rows << title(r) + QLatin1Char('\n') + time(r);
    TwoLines model;
    model.setStringList(rows);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(screen.table->size());
    view.show();
    QCoreApplication::processEvents();
    bench::scrollBesideQListView(state, screen.table, &view);
}
BENCHMARK(BM_ScrollBesideQListView)
    ->ArgName("points_per_frame")
    ->Arg(156)
    ->Arg(411)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::runBenchmarks(argc, argv);
    bench::printRatios("table scroll");
    return 0;
}
