#pragma once

#include "net/NetworkModule.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/TableView.h"
#include "ui/LoadMoreRow.h"
#include "ui/PagedList.h"
#include "ui/Requests.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

// One server list shown in a table: its paging state, its table with the
// pull-to-refresh control, its load-more row, and its page and refresh
// requests. The screen gives the rows; this answers the table's and the
// pull's events (a screen with several lists forwards them to the list
// whose tag sent them) and sends and takes the pages.
//
// A list's requests share one purpose of the request helper: a refresh
// supersedes a page still on its way and the other way round, so a late
// reply is dropped there.
class PagedTable : public platform::TableViewDelegate, public platform::PullToRefreshControlDelegate {
public:
    struct Endpoint {
        Endpoint(net::Tag page, net::Tag refresh, QString request, QString reply, QString failure,
                 bool countsLogged = false)
            : pageTag(page), refreshTag(refresh), requestLog(std::move(request)), replyLog(std::move(reply)),
              failureText(std::move(failure)), logsCount(countsLogged)
        {}

        net::Tag pageTag;
        net::Tag refreshTag;
        QString requestLog;          // logged with each request, unless empty
        QString replyLog;            // logged with each page taken, unless empty
        QString failureText;         // toast for a reply without "data"
        bool logsCount = false;      // each reply's record count follows its log line
        QString refreshFailureText;  // toast for a refresh without "data"; empty: failureText
        bool loadsOnTap = true;      // a tap on the load-more row asks for the page too
        bool coversFirstPage = true; // the loading overlay while the first page loads
        bool coversRefresh = false;  // and while a refresh loads
    };

    // What a request is for, as the fields it sends may depend on it.
    enum class Load { FirstPage, NextPage, Refresh };

    // Where the list's views go. Unset delegates: this list answers.
    struct TableSetup {
        QWidget *parent = nullptr;
        QRect frame;
        platform::TableViewDataSource *rows = nullptr; // unset: the record rows below
        int tableTag = 10001;
        int controlTag = 30001; // 0: no pull-to-refresh control
        QColor background = Qt::transparent;
        platform::TableViewDelegate *delegate = nullptr;
        platform::PullToRefreshControlDelegate *pullDelegate = nullptr;
        QWidget *overlayOver = nullptr; // unset: the table
        QWidget *toastOver = nullptr;   // unset: the parent
    };

    PagedTable(Requests &requests, Endpoint endpoint, QString purpose = QStringLiteral("list"));

    // The fields a request sends; unset: "start" and "limit" alone.
    std::function<net::Fields(Load load)> fields;
    // A page's records join the list; unset: appended.
    std::function<void(const QJsonArray &page)> takePage;
    // Shows what a page or refresh brought; unset: the table reloads.
    std::function<void()> showPage;
    // After a page or refresh with "data" has been shown.
    std::function<void(Load load)> pageShown;
    // A refresh failed or came without "data": start is back as it was.
    std::function<void()> refreshUndone;
    // A record's row was tapped; unset, record rows cannot be selected.
    std::function<void(int row)> recordTapped;

    // A list of one record per row with the load-more row last, every row
    // `recordRowHeight` high, needs no data source of its own: its table
    // asks these when the setup names none.
    int recordRowHeight = 0;
    std::function<platform::TableViewCell *(platform::TableView *table, const QJsonObject &record)> recordRow;

    PagedList list;
    LoadMoreLooks loadMoreLooks;
    QPointer<platform::TableView> table;
    QPointer<platform::PullToRefreshControl> control;

    // The list's own fields followed by "start" and "limit".
    net::Fields withPaging(net::Fields own) const;

    // The table without separators, and its control, as set up.
    platform::TableView *makeTable(const TableSetup &setup);
    void setTags(net::Tag pageTag, net::Tag refreshTag);

    // The first page, under the loading overlay unless the list has none.
    void requestFirstPage();
    // The next page from the load-more row: nothing while a page or a
    // refresh of this list is still on its way.
    void requestNextPage();
    // From the first page again; saves the start to restore if it fails.
    void requestRefresh();
    // From the first page again, saving nothing (a reload on reappearing
    // or for another kind); a failure restores what the last pull saved.
    void reload(bool withOverlay);

    // A page or refresh reply as the request helper hands it over.
    void recived(Load load, const net::Reply &reply);

    bool isPending() const { return requests_.isPending(purpose_); }
    // For lists of one record per row with the load-more row last.
    bool isLoadMoreRow(int row) const { return row == list.count(); }

    // The load-more row as the list stands, reused where the table has one.
    LoadMoreCell *loadMoreCell(platform::TableView *tableView);

    // Reloads, lets `place` scroll, and only then lets the load-more row
    // ask for a page if it is in view: rows show after the table has
    // scrolled, as on the phone.
    void reloadThen(const std::function<void()> &place);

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
    class RecordRows : public platform::TableViewDataSource {
    public:
        explicit RecordRows(PagedTable &list) : list_(list) {}
        int numberOfRows(platform::TableView *tableView) override;
        int heightForRow(platform::TableView *tableView, int row) override;
        platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;

    private:
        PagedTable &list_;
    };

    void send(Load load, bool withOverlay);
    void undoRefresh();
    LoadMoreCell *loadMoreAt(platform::TableView *tableView, int row) const;

    RecordRows recordRows_{*this};
    Requests &requests_;
    Endpoint endpoint_;
    QString purpose_;
    QPointer<QWidget> overlayOver_;
    QPointer<QWidget> toastOver_;
    bool refreshing_ = false; // the latest request of the list is a refresh
    bool placing_ = false;
};

} // namespace ui
