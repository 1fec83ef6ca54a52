#pragma once

#include "net/NetworkModule.h"
#include "platform/screens/ViewController.h"
#include "platform/views/DropDownDrawer.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "ui/Opener.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"

#include <QLabel>
#include <QPointer>

#include <array>
#include <memory>

namespace RepairListRows {
class OrderBox;
}

// The repair orders in three lists (not accepted, in progress, finished)
// side by side under a segmented control. Student mode lists the signed-in
// user's orders by kind; repairman mode (repairManId set by the workbench
// before the view loads) lists one repairman's orders.
class StudentRepairViewController : public platform::ViewController,
                                    public ui::Refreshable,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::PullToRefreshControlDelegate,
                                    public platform::DropDownDrawerDelegate {
    Q_OBJECT
public:
    StudentRepairViewController();

    QString repairManId() const { return repairManId_; }
    void setRepairManId(const QString &id) { repairManId_ = id; }
    bool refresh() const { return refresh_; }
    void setRefresh(bool refresh) override { refresh_ = refresh; }
    bool isRepairmanMode() const { return !repairManId_.isNull(); }

    QString repairType() const { return repairType_; }

    platform::ScrollView *scrollView = nullptr;
    platform::TableView *noGetTableView = nullptr;
    platform::TableView *ingTableView = nullptr;
    platform::TableView *finishTableView = nullptr;
    platform::SegmentedControl *segmentedControl = nullptr;
    platform::DropDownDrawer *drawer = nullptr;

    // Tables.
    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, int row) override;
    bool willSelectRow(platform::TableView *, int) override { return false; }

    // Scroll views: the paging area and the three tables.
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

    void pullToRefreshControlDidRefresh(platform::PullToRefreshControl *control) override;

    void dropDownDrawerDidSelectItem(platform::DropDownDrawer *drawer, int index) override;
    void dropDownDrawerDidTapMask(platform::DropDownDrawer *) override {}

    // A list's page or refresh reply (0 not accepted, 1 in progress, 2 finished).
    void recivedRepairFormList(int group, bool isRefresh, const net::Reply &reply);

public slots:
    void leftButtonClick();
    void actionButtonClick();
    void detailClicked(RepairListRows::OrderBox *box);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // One list per group: "1" not accepted, "2" in progress, "3" finished.
    struct Group {
        Group(ui::Requests &requests, int index);
        QString code;
        ui::PagedTable paged;
        // Guarded: a late reply may find the views gone with their window.
        QPointer<QWidget> backView;
    };

    net::Fields allRepairFormListFields(const QString &userId, const QString &hotelRoomId, const QString &repairType,
                                        const QString &group, const QString &start, const QString &limit);
    net::Fields repairFormByRepairManFields(const QString &repairManId, const QString &group, const QString &start,
                                            const QString &limit);
    net::Fields listFields(int group, ui::PagedTable::Load load);
    // The page and refresh tags of the current kind and mode.
    void setTags(int group);

    int groupOfTable(const platform::ScrollView *view) const;

    ui::Requests requests_{this};
    std::array<std::unique_ptr<Group>, 3> groups_;
    QString repairManId_;
    bool refresh_ = false;
    QString repairType_ = QStringLiteral("0");
};
