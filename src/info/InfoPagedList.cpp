/*
 * Drives one paged server list from request to shown rows. The three request methods meet in
 * send(), which adds the paging fields held by list and posts under one purpose; recived() hands
 * the records to list and reloads the table. Scrolling to or tapping the row after the last record
 * asks for a page, and the pull control asks for a refresh. The requests object is held by
 * reference, so it must outlive this one.
 */
#include "info/InfoPagedList.h"

#include "net/ReplyLog.h"
#include "platform/core/Log.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/ListLooks.h"
#include "ui/Looks.h"

#include <QLabel>

using namespace platform;

namespace {
// A refresh supersedes a page still on its way, and the other way round.
const QString kPurpose = QStringLiteral("list");
constexpr int kTableTag = 10001;
constexpr int kControlTag = 30001;
} // namespace

InfoPagedList::InfoPagedList(ui::Requests &requests, Endpoint endpoint)
    : requests_(requests), endpoint_(std::move(endpoint))
{}

TableView *InfoPagedList::makeTable(QWidget *parent, const QRect &frame, TableViewDataSource *rows)
{
    table = new TableView(parent);
    table->setGeometry(frame);
    setViewTag(table, kTableTag);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    setBackgroundColor(table, Qt::transparent);
    table->setAlwaysBounceVertical(true);
    table->setDataSource(rows);
    // Rows come from the screen, but the table's events come here, which is how the load-more row
    // and the pull control are served.
    table->setDelegate(this);

    control = looks::listRefreshControl(table, kControlTag, this);
    table->reloadData();
    return table;
}

void InfoPagedList::requestFirstPage()
{
    send(endpoint_.pageTag, false, true);
}

void InfoPagedList::requestNextPage()
{
    // Without this check a second request would carry the same start as the one under way.
    if (requests_.isPending(kPurpose))
        return;
    send(endpoint_.pageTag, false, false);
}

void InfoPagedList::requestRefresh()
{
    // Must come before send(), which reads list.start for the request. The old start is what
    // refreshFailed() brings back.
    list.beginRefresh();
    send(endpoint_.refreshTag, true, false);
}

void InfoPagedList::send(net::Tag tag, bool isRefresh, bool withOverlay)
{
    net::logStep(__func__, __LINE__, endpoint_.requestLog);
    // The screen's fields are fetched anew for each request, so they can follow its current state;
    // unset, the paging fields go alone.
    net::Fields all = fields ? fields() : net::Fields{};
    all.append({QStringLiteral("start"), list.start});
    all.append({QStringLiteral("limit"), list.limit});
    ui::RequestOptions options;
    options.purpose = kPurpose;
    if (withOverlay && table) {
        options.overlayOver = table;
        options.overlayText = looks::kLoadingText;
    }
    if (isRefresh) {
        // Set for a refresh alone, as a failed page has no saved start to restore and no pull
        // control to release.
        options.onFailure = [this] {
            list.refreshFailed();
            endRefreshing();
        };
    }
    requests_.post(
        tag, all, [this, isRefresh](const net::Reply &reply) { recived(isRefresh, reply); }, options);
}

void InfoPagedList::recived(bool isRefresh, const net::Reply &reply)
{
    if (endpoint_.logsCount)
        platform::log(QString::number(reply.dataList().size()));
    if (!reply.data().isArray()) {
        // A reply that arrives without an array does not reach onFailure's work by itself here, so
        // the same two steps are repeated.
        if (isRefresh) {
            // As after a transport failure: a start left at "0" would make
            // the next page repeat the first.
            list.refreshFailed();
            endRefreshing();
        }
        if (table)
            Toast::show(table->parentWidget(), endpoint_.failureText);
        return;
    }
    net::logStep(__func__, __LINE__, endpoint_.replyLog);
    if (isRefresh)
        list.takeRefresh(reply.dataList());
    else
        list.takePage(reply.dataList());
    // Comes after list has taken the records, because the row count and the load-more row's
    // position follow from list.count().
    if (table)
        table->reloadData();
    endRefreshing();
    // Called last, so the screen sees the new records in list, the reloaded table and the control
    // at rest.
    if (pageShown)
        pageShown();
}

void InfoPagedList::endRefreshing()
{
    if (control)
        control->endRefreshing();
}

void InfoPagedList::willDisplayCell(TableView *, TableViewCell *cell, int row)
{
    // With 5 records, rows 0 to 4 are records and row 5 is the load-more row. The label is found
    // by its object name, so the screen's load-more cell has to use "moreLabel"; a null label is
    // passed on when there is none.
    if (isLoadMoreRow(row) &&
        list.claimLoadMore(cell ? cell->findChild<QLabel *>(QStringLiteral("moreLabel")) : nullptr))
        requestNextPage();
}

bool InfoPagedList::willSelectRow(TableView *, int row)
{
    return isLoadMoreRow(row) || recordTapped;
}

void InfoPagedList::didSelectRow(TableView *view, int row)
{
    if (!isLoadMoreRow(row)) {
        if (recordTapped)
            recordTapped(row);
        return;
    }
    // An empty list also has a row equal to count(), row 0, and a tap on it must not ask for a
    // page.
    if (!list.hasMore || list.count() == 0)
        return;
    if (requests_.isPending(kPurpose))
        return; // that page is on its way: the same request would append it twice
    TableViewCell *cell = view->cellForRowAt(row);
    if (QLabel *label = cell ? cell->findChild<QLabel *>(QStringLiteral("moreLabel")) : nullptr)
        label->setText(QStringLiteral("正在加载..."));
    requestNextPage();
}

void InfoPagedList::scrollViewDidScroll(ScrollView *view)
{
    // The control follows the movement of this list's own table; other scroll views are ignored.
    if (control && view == table)
        control->containingScrollViewDidScroll(view);
}

void InfoPagedList::scrollViewDidEndDragging(ScrollView *view, bool)
{
    if (control && view == table)
        control->containingScrollViewDidEndDragging(view);
}

void InfoPagedList::pullToRefreshControlDidRefresh(PullToRefreshControl *pulled)
{
    if (pulled == control && viewTag(pulled) == kControlTag)
        requestRefresh();
}
