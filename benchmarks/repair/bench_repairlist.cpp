// The not-accepted list filled with 10,000 orders: how long a refresh reply
// of that size takes to show, and one scroll from the first row to the
// last, beside a QListView of the same rows (their texts and pictures) in
// the same run. Peak memory (VmHWM) is reported beside the times.

#include "BenchMain.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/TableView.h"
#include "repair/StudentRepairViewController.h"
#include "support/TestServer.h"
#include "ui/Session.h"

#include "ListBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kOrders = 10000;

// Shared by the benchmarks below. main fills both globals before running them and releases both
// before it returns, so a benchmark can use them without a null check.
std::shared_ptr<StudentRepairViewController> screen;
QString bigReply;
std::unique_ptr<QListView> reference;

// The fields depend only on the index, so each run gets the same list. Order 13, for example, has
// status "2" (13 % 6 = 1), room "2号楼1013", pictureCount 1 and feedbackCount "13".
QString ordersReply(int n)
{
    QJsonArray list;
    const char *statuses[] = {"1", "2", "-1", "3", "6", "8"};
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"repairFormId", QString::number(20140000 + i)},
                                {"formType", "1"},
                                {"status", statuses[i % 6]},
                                {"itemPname", "水电"},
                                {"itemName", QStringLiteral("灯管不亮%1").arg(i)},
                                {"roomName", QStringLiteral("%1号楼%2").arg(i % 12 + 1).arg(1000 + i % 400)},
                                {"startTime", "2014-03-01 09:12"},
                                {"pictureCount", i % 3},
                                {"feedbackCount", QString::number(i % 15)}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact));
}

void BM_ShowRefreshReply(benchmark::State &state)
{
    for (auto _ : state) {
        // Hands the reply straight to the screen's handler, so no network time is counted.
        // Building the net::Reply is timed.
        screen->recivedRepairFormList(0, true, net::Reply(bigReply));
        // Lets work the handler posted to the event loop run inside the timed part.
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(screen->noGetTableView->numberOfRows());
    reportPeak(state);
}

void BM_ScrollEndToEnd(benchmark::State &state)
{
    bench::scrollTable(state, screen->noGetTableView);
    reportPeak(state);
}

// Each row the texts of its two orders, over the first one's box picture,
// with its status label image.
std::unique_ptr<QListView> referenceOrders(const QJsonArray &orders, const QSize &size)
{
    // Two orders share a row, rounded up so that an odd last order still gets one: 10,000 orders
    // make 5,000 rows, 5 orders make 3.
    const int rows = int(orders.size() + 1) / 2;
    return referenceList(rows, 156, size, [&](int r) {
        QStringList lines;
        // Row r covers orders 2r and 2r + 1. The qMin stops at the end of the array, so with 5
        // orders row 2 holds order 4 alone.
        for (int i = 2 * r; i < qMin<int>(2 * r + 2, int(orders.size())); ++i) {
            const QJsonObject o = orders.at(i).toObject();
            lines << QStringLiteral("%1(%2)").arg(o["itemPname"].toString(), o["itemName"].toString())
                  << QStringLiteral("报修地点 ") + o["roomName"].toString()
                  << QStringLiteral("报修时间 ") + o["startTime"].toString();
        }
        auto *item = new QStandardItem(lines.join('\n'));
        // The picture number cycles through 1, 3 and 5 as r goes through 0, 1 and 2, then starts
        // again. Only %1 is replaced; the "%@" stays in the name as it is.
        item->setBackground(QBrush(platform::Images::skin(QStringLiteral("%@_list_bg%1").arg(2 * (r % 3) + 1))));
        item->setIcon(QIcon(platform::Images::named(QStringLiteral("lable_fx"))));
        return item;
    });
}

void BM_ScrollBesideQListView(benchmark::State &state)
{
    bench::scrollBesideQListView(state, screen->noGetTableView, reference.get());
}

BENCHMARK(BM_ShowRefreshReply)->Unit(benchmark::kMillisecond)->Iterations(5);
// One case per step size. The iteration count is fixed, so the library doesn't repeat a long
// scroll to gather time.
BENCHMARK(BM_ScrollEndToEnd)
    ->ArgName("points_per_frame")
    ->Arg(156)
    ->Arg(411)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ScrollBesideQListView)
    ->ArgName("points_per_frame")
    ->Arg(156)
    ->Arg(411)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, which picks its platform plugin while it is constructed.
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    platform::ProgressOverlay::fadeDurationMs = 0;

    testsupport::TestServer server;
    if (!server.listen())
        return 1;
    // Set before the screen exists, so its first requests find an empty list instead of no answer.
    server.setJson(QStringLiteral("/repairFormList/findAllRepairByStudent.action"), R"({"data":[]})");
    net::Edition::current().setServerBaseURL(server.baseUrl());
    registerScreens();

    ui::Session session;
    platform::Images::setSkinName(QStringLiteral("new"));
    session.loginUserModel = std::make_shared<UserModel>(
        QStringLiteral("1001"), QStringLiteral("学生"), QStringLiteral("张三"), QStringLiteral("13800000000"),
        QStringLiteral("1203"), QStringLiteral("1号楼1203"), QStringLiteral("student"));
    screen = std::make_shared<StudentRepairViewController>();
    auto nav = std::make_shared<platform::NavigationController>(screen);
    platform::Window window;
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    // Let the three empty first pages arrive, then fill the list once.
    QElapsedTimer wait;
    wait.start();
    // Goes on after 5 seconds even if fewer than three requests came.
    while (server.requestCount(QStringLiteral("/repairFormList/findAllRepairByStudent.action")) < 3 &&
           wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The count above is of requests, not of replies handled. These rounds give the last replies
    // time to reach the screen, as a late empty one could otherwise arrive after the big list.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    bigReply = ordersReply(kOrders);
    screen->recivedRepairFormList(0, true, net::Reply(bigReply));
    // 10,000 orders give 5,000 rows, and the table has one row more: 5,001. Any other count ends
    // the program before anything is measured.
    if (screen->noGetTableView->numberOfRows() != kOrders / 2 + 1)
        return 2;
    // Read back from the same reply the screen was given, so both lists show the same orders.
    const QJsonArray orders = QJsonDocument::fromJson(bigReply.toUtf8()).object().value("data").toArray();
    reference = referenceOrders(orders, screen->noGetTableView->size());

    bench::runBenchmarks(argc, argv);
    bench::printRatios("order list scroll");
    // Globals outlive main's locals, so the widgets they hold are let go here, while the
    // QApplication still exists.
    reference.reset();
    screen.reset();
    return 0;
}
