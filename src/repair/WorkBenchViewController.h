#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/TableView.h"
#include "repair/RepairStatistics.h"
#include "repair/WorkBenchLists.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"

#include <QLabel>
#include <QPointer>

#include <array>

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
    bool willSelectRow(platform::TableView *tableView, int row) override;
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
    void setUpList(ui::PagedTable &list, QWidget *page, const QRect &frame, int tableTag, int controlTag);
    // The list a table, a scroll view or a pull control belongs to, by tag.
    ui::PagedTable *listOf(const QWidget *view);

    void requestRepairFormStatistics();
    void recivedRepairFormStatistics(const RepairStatistics::Figures &figures);

    net::Fields thingFields(ui::PagedTable::Load load);
    void refreshThingList();
    void showSortHeader();

    QString userId() const;
    void openRepairman(int row);

    ui::Requests requests_{this};
    ui::PagedTable men_;
    ui::PagedTable things_;
    // What the materials list asks for; that of the records on screen, to
    // go back to when a re-sort or search fails; that of the latest reload.
    WorkBench::MaterialsQuery query_;
    WorkBench::MaterialsQuery shownQuery_;
    WorkBench::MaterialsQuery reloadQuery_;

    // Per block (month, today, week, year): the date text and three values.
    std::array<QLabel *, 4> dateLabels_{};
    std::array<std::array<QLabel *, 3>, 4> valueLabels_{};
};
