#pragma once

#include "net/NetworkModule.h"
#include "platform/PullToRefreshControl.h"
#include "platform/TableView.h"
#include "ui/PagedList.h"
#include "ui/Requests.h"

#include <QPointer>
#include <QString>

#include <functional>

// One server list of the notice, board and thread screens: its paging
// state, its table with the pull-to-refresh control, and its page and
// refresh requests. The screen answers the table's questions and forwards
// the scroll and pull events; this sends and takes the pages.
class InfoPagedList {
public:
    struct Endpoint {
        int pageTag = 0;
        int refreshTag = 0;
        QString requestLog;  // logged with each request
        QString replyLog;    // logged with each page taken
        QString failureText; // toast for a reply without "data"
    };

    InfoPagedList(ui::Requests &requests, Endpoint endpoint);

    // The list's own fields besides "start" and "limit".
    std::function<net::Fields()> fields;
    // After a page or refresh with "data" has been shown.
    std::function<void()> pageShown;

    PagedList list;
    QPointer<platform::TableView> table;
    QPointer<platform::PullToRefreshControl> control;

    // The list's table at `frame` in `parent`, clear, without separators,
    // with the pull-to-refresh control (tag 30001) above it.
    platform::TableView *makeTable(QWidget *parent, const QRect &frame, platform::TableViewDataSource *dataSource,
                                   platform::TableViewDelegate *delegate,
                                   platform::PullToRefreshControlDelegate *pullDelegate);

    // The first page, under the loading overlay over the table.
    void requestFirstPage();
    // The next page from the load-more row: nothing while a page or a
    // refresh of this list is still on its way.
    void requestNextPage();
    // From the first page again; a pull saves the start to restore if it fails.
    void requestRefresh();

    bool isLoadMoreRow(int row) const { return row == list.count(); }
    // The load-more row came into view: sends the next page once per row.
    void loadMoreRowWillDisplay(platform::TableViewCell *cell);
    // The load-more row was tapped: asks again (a failed page) unless that
    // page is still on its way.
    void loadMoreRowTapped(platform::TableViewCell *cell);

    void scrolled(platform::ScrollView *view);
    void endedDragging(platform::ScrollView *view);

private:
    void send(int tag, bool isRefresh, bool withOverlay);
    void recived(bool isRefresh, const net::Reply &reply);
    void endRefreshing();

    ui::Requests &requests_;
    Endpoint endpoint_;
};
