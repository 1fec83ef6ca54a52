#pragma once

#include "net/NetworkModule.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/TableView.h"
#include "ui/PagedList.h"
#include "ui/Requests.h"

#include <QPointer>
#include <QString>

#include <functional>

// One server list of the notice, board and thread screens: its paging
// state, its table with the pull-to-refresh control, and its page and
// refresh requests. The screen gives the rows; this answers the table's
// events and the pull, and sends and takes the pages.
class InfoPagedList : public platform::TableViewDelegate, public platform::PullToRefreshControlDelegate {
public:
    struct Endpoint {
        net::Tag pageTag = net::Tag::Login;
        net::Tag refreshTag = net::Tag::Login;
        QString requestLog;     // logged with each request
        QString replyLog;       // logged with each page taken
        QString failureText;    // toast for a reply without "data"
        bool logsCount = false; // each reply's record count follows its log line
    };

    InfoPagedList(ui::Requests &requests, Endpoint endpoint);

    // The list's own fields besides "start" and "limit".
    std::function<net::Fields()> fields;
    // After a page or refresh with "data" has been shown.
    std::function<void()> pageShown;
    // A record's row was tapped; unset, record rows cannot be selected.
    std::function<void(int row)> recordTapped;

    PagedList list;
    QPointer<platform::TableView> table;
    QPointer<platform::PullToRefreshControl> control;

    // The list's table at `frame` in `parent`, clear, without separators,
    // with the pull-to-refresh control (tag 30001) above it.
    platform::TableView *makeTable(QWidget *parent, const QRect &frame, platform::TableViewDataSource *rows);

    // The first page, under the loading overlay over the table.
    void requestFirstPage();
    // The next page from the load-more row: nothing while a page or a
    // refresh of this list is still on its way.
    void requestNextPage();
    // From the first page again; a pull saves the start to restore if it fails.
    void requestRefresh();

    bool isLoadMoreRow(int row) const { return row == list.count(); }

    // The load-more row coming into view sends the next page once per row;
    // a tap on it asks again (after a failed page) unless that page is
    // still on its way.
    void willDisplayCell(platform::TableView *table, platform::TableViewCell *cell, int row) override;
    bool willSelectRow(platform::TableView *table, int row) override;
    void didSelectRow(platform::TableView *table, int row) override;
    void scrollViewDidScroll(platform::ScrollView *view) override;
    void scrollViewDidEndDragging(platform::ScrollView *view, bool willDecelerate) override;
    void pullToRefreshControlDidRefresh(platform::PullToRefreshControl *control) override;

private:
    void send(net::Tag tag, bool isRefresh, bool withOverlay);
    void recived(bool isRefresh, const net::Reply &reply);
    void endRefreshing();

    ui::Requests &requests_;
    Endpoint endpoint_;
};
