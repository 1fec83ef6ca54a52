#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/TableView.h"
#include "repair/RepairStatistics.h"
#include "repair/WorkBenchLists.h"
#include "ui/Requests.h"

#include <QLabel>
#include <QPointer>

#include <array>

class AppDelegate;
class TextField;
namespace net {
class Reply;
}
namespace platform {
class ScrollView;
class SegmentedControl;
} // namespace platform

// The managers' workbench (the "workbench" module): three pages side by
// side under a segmented control: the repair statistics, the material
// stocks with search and sorting, and the repairmen with their workloads,
// whose rows open that repairman's orders.
class WorkBenchViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::PullToRefreshControlDelegate {
    Q_OBJECT
public:
    WorkBenchViewController();

    AppDelegate *appDelegate = nullptr;
    platform::SegmentedControl *segmentedControl = nullptr;
    platform::ScrollView *scrollView = nullptr;
    QWidget *repairView = nullptr;
    QWidget *thingView = nullptr;
    QWidget *manView = nullptr;
    // Holds the statistics page on a 3.5-inch screen, where it scrolls.
    platform::ScrollView *repairScrollView = nullptr;
    platform::TableView *manTableView = nullptr;
    platform::TableView *thingTableView = nullptr;
    TextField *searchTextField = nullptr;
    QLabel *useLabel = nullptr;
    QLabel *useIconImageView = nullptr;
    QLabel *totalLabel = nullptr;
    QLabel *totalIconImageView = nullptr;

    static inline const QString kLimit = QStringLiteral("10");

    // Tables.
    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, int row) override;
    void didSelectRow(platform::TableView *tableView, int row) override;

    // Scroll views: the pages and the two tables.
    void scrollViewDidScroll(platform::ScrollView *view) override;
    void scrollViewDidEndDragging(platform::ScrollView *view, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *view) override;

    void pullToRefreshControlDidRefresh(platform::PullToRefreshControl *control) override;

public slots:
    void searchButtonClick();
    void useImageClick();
    void totalImageClick();

protected:
    void viewDidLoad() override;

private:
    void buildStatisticsPage(int H);
    void buildThingPage(int H);
    void buildManPage(int H);
    void setUpList(platform::TableView *table, int controlTag);

    void requestRepairFormStatistics();
    void recivedRepairFormStatistics(const RepairStatistics::Figures &figures);

    // How a list request loads: the first page (under the overlay), a
    // further page from the load-more row, or a reload from the start.
    enum class Load { First, Next, Refresh };
    using Ticket = WorkBench::RepairmenList::Ticket;

    void requestManList(const QString &userId, const QString &start, const QString &limit, net::Tag tag, Ticket ticket,
                        Load load);
    // False when no page is asked for (nothing more, or one already out).
    bool requestManPage();
    void recivedManList(Ticket ticket, Load load, const net::Reply &reply);

    // Search, sorting and the pull all reload the materials the same way.
    void requestAssestList(const QString &start, const QString &limit, const QString &order, const QString &dir,
                           const QString &condition, net::Tag tag, Ticket ticket, Load load);
    bool requestThingPage();
    void refreshThingList();
    void recivedAssestList(Ticket ticket, Load load, const net::Reply &reply);
    void showSortHeader();

    QString userId() const;
    // The load-more row of a table, its label and what its list asks for.
    void loadMore(platform::TableView *tableView, platform::TableViewCell *cell, const QString &text);

    ui::Requests requests_{this};
    WorkBench::RepairmenList men_;
    WorkBench::MaterialsList things_;
    QPointer<platform::PullToRefreshControl> manControl_;
    QPointer<platform::PullToRefreshControl> thingControl_;
    QPointer<platform::TableViewCell> manMoreCell_;
    QPointer<platform::TableViewCell> thingMoreCell_;

    // Per block (month, today, week, year): the date text and three values.
    std::array<QLabel *, 4> dateLabels_{};
    std::array<std::array<QLabel *, 3>, 4> valueLabels_{};
};
