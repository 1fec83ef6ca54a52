#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/Opener.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"

// The message board (the "complain" module): the threads of all users, one
// per row. A tab root, or pushed from the more menu. Reloads from its first
// page when a new message has been saved.
class MessageBoardViewController : public platform::ViewController, public ui::Refreshable {
    Q_OBJECT
public:
    MessageBoardViewController();

    platform::TableView *tableView() const { return paged_.table; }
    const QJsonArray &dataList() const { return paged_.list.records; }

    bool refresh() const { return refresh_; }
    void setRefresh(bool refresh) override { refresh_ = refresh; }

public slots:
    void loadAddView();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void openThread(int row);

    ui::Requests requests_{this};
    ui::PagedTable paged_;
    bool refresh_ = false;
};
