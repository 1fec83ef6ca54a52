// The workbench's materials list with 10,000 rows: one scroll from the
// first row to the last (only the visible rows exist as widgets), beside a
// QListView of the same rows in the same run, and a
// header tap to the new first row of the re-sorted list (request, reply of
// 10 or 10,000 rows, rows on screen) through the loopback server.
// Peak memory (VmHWM) is reported beside the times.

#include "BenchMain.h"
#include "app/Screens.h"
#include "net/Edition.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "repair/WorkBenchViewController.h"
#include "support/TestServer.h"
#include "ui/Session.h"

#include "ListBench.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>

#include <map>

namespace {
const QString kThings = QStringLiteral("/assessStatistic/getAssestStatisticByLimit.action");

testsupport::TestServer *server = nullptr;
std::shared_ptr<WorkBenchViewController> screen;
std::map<QString, QByteArray> replies; // by "order", each with its own first row
int rowsPerReply = 10000;
std::unique_ptr<QListView> reference;

// A reply whose rows are named by the sort ("0", "1", "2") and index.
QByteArray materials(const QString &order, int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"assetsName", QStringLiteral("材料%1-%2").arg(order).arg(i)},
                                {"brand", "公牛"},
                                {"specification", QStringLiteral("型号%1").arg(i % 50)},
                                {"monthUsedCount", i % 40},
                                {"stockCount", QString::number(10000 - i)},
                                {"unit", "个"}});
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}

void prepareReplies(int n)
{
    rowsPerReply = n;
    for (const char *order : {"0", "1", "2"})
        replies[QLatin1String(order)] = materials(QLatin1String(order), n);
}

QString firstRowName()
{
    platform::TableViewCell *cell = screen->thingTableView->cellForRowAt(0);
    auto *name = cell ? cell->findChild<QLabel *>(QStringLiteral("nameLabel")) : nullptr;
    return name ? name->text() : QString();
}

// Runs the event loop until the first row shows this name.
bool waitForFirstRow(const QString &name)
{
    QElapsedTimer wait;
    wait.start();
    while (firstRowName() != name && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return firstRowName() == name;
}

void click(QWidget *w)
{
    const QPointF p = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(w, &release);
}

QAbstractButton *button(const char *name)
{
    return screen->view()->findChild<QAbstractButton *>(QLatin1String(name));
}

void BM_ScrollMaterials(benchmark::State &state)
{
    bench::scrollTable(state, screen->thingTableView);
    reportPeak(state);
}

// Each row the texts of one material with their captions, on white.
std::unique_ptr<QListView> referenceMaterials(const QSize &size)
{
    const QJsonArray records = QJsonDocument::fromJson(replies["0"]).object().value("data").toArray();
    return referenceList(int(records.size()), 88, size, [&](int r) {
        const QJsonObject o = records.at(r).toObject();
        const QString unit = o["unit"].toString();
        auto *item = new QStandardItem(QStringLiteral("%1\n品牌：%2    月使用量：%3%4\n型号：%5    总库存量：%6%4")
                                           .arg(o["assetsName"].toString(), o["brand"].toString(),
                                                QString::number(o["monthUsedCount"].toInt()), unit,
                                                o["specification"].toString(), o["stockCount"].toString()));
        item->setBackground(Qt::white);
        return item;
    });
}

void BM_ScrollBesideQListView(benchmark::State &state)
{
    bench::scrollBesideQListView(state, screen->thingTableView, reference.get());
}

// A header tap: the re-sort request, its reply of `rows` records and the
// new first row on screen.
void BM_HeaderTapToFirstRow(benchmark::State &state)
{
    prepareReplies(int(state.range(0)));
    bool stock = true;
    for (auto _ : state) {
        click(button(stock ? "totalHeader" : "useHeader"));
        if (!waitForFirstRow(stock ? QStringLiteral("材料1-0") : QStringLiteral("材料2-0")))
            state.SkipWithError("the re-sorted list did not show");
        stock = !stock;
    }
    state.counters["rows"] = rowsPerReply;
    reportPeak(state);
}

BENCHMARK(BM_ScrollMaterials)
    ->ArgName("points_per_frame")
    ->Arg(88)
    ->Arg(291)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ScrollBesideQListView)
    ->ArgName("points_per_frame")
    ->Arg(88)
    ->Arg(291)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HeaderTapToFirstRow)->ArgName("rows")->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    bench::discardLog();
    platform::ProgressOverlay::fadeDurationMs = 0;
    platform::ScrollView::defaultAnimatedScrollMs = 0;
    platform::SegmentedControl::defaultAnimationMs = 0;

    testsupport::TestServer testServer;
    server = &testServer;
    if (!testServer.listen())
        return 1;
    prepareReplies(10000);
    // Answers each materials request by its sort; the rest with empty lists.
    testServer.setJson(QStringLiteral("/repairFormStatistics/getRepairFormStatistics.action"), R"({"data":{}})");
    testServer.setJson(QStringLiteral("/repairManStatistic/getRepairStatistic.action"), R"({"data":[]})");
    QObject::connect(&testServer, &testsupport::TestServer::requestReceived, [](const testsupport::RecordedRequest &r) {
        // Further pages are empty, so the list stays at its first reply.
        if (r.path == kThings)
            server->setJson(kThings,
                            r.field(QStringLiteral("start")) == QLatin1String("0")
                                ? replies[r.field(QStringLiteral("order"))]
                                : QByteArray(R"({"data":[]})"));
    });
    net::Edition::current().setServerBaseURL(testServer.baseUrl());
    registerScreens();

    ui::Session session;
    platform::Images::setSkinName(QStringLiteral("new"));
    session.loginUserModel = std::make_shared<UserModel>(QStringLiteral("2001"), QStringLiteral("管理员"),
                                                         QStringLiteral("王经理"), QStringLiteral("13900000000"),
                                                         QStringLiteral("0"), QString(), QStringLiteral("manager"));
    screen = std::make_shared<WorkBenchViewController>();
    auto nav = std::make_shared<platform::NavigationController>(screen);
    platform::Window window;
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    // The first page (10,000 rows of the unsorted list), then the
    // materials page in view.
    if (!waitForFirstRow(QStringLiteral("材料0-0")))
        return 2;
    screen->scrollView->setContentOffset(QPointF(320, 0));
    QCoreApplication::processEvents();
    if (screen->thingTableView->numberOfRows() != 10001)
        return 3;
    reference = referenceMaterials(screen->thingTableView->size());

    bench::runBenchmarks(argc, argv);
    bench::printRatios("materials scroll");
    reference.reset();
    screen.reset();
    return 0;
}
