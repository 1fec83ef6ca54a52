#pragma once

#include "info/InfoPagedList.h"
#include "platform/PullToRefreshControl.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/Requests.h"

#include <QJsonObject>
#include <QPointer>

class AppDelegate;

// The notice list (the "notice" module): one notice per row, unread ones
// with a bold title. A tab root, or pushed from the more menu.
class NoticeViewController : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::PullToRefreshControlDelegate {
    Q_OBJECT
public:
    NoticeViewController();

    AppDelegate *appDelegate = nullptr;
    platform::TableView *tableView() const { return paged_.table; }
    const QJsonArray &noticeList() const { return paged_.list.records; }

    // The detail marked the notice `noticeId` at `row` read: the list shows
    // it so when it is shown again.
    void markReadOnReturn(int row, const QString &noticeId);

    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, int row) override;
    void didSelectRow(platform::TableView *tableView, int row) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void pullToRefreshControlDidRefresh(platform::PullToRefreshControl *control) override;

public slots:
    void cancel();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    net::Fields listFields() const;

    ui::Requests requests_{this};
    InfoPagedList paged_;
    bool refresh_ = false;
    int row_ = -1;
    QString readNoticeId_;
};
