/*
 * Runs the request cycle of one paged list and shows its state in a table. Rows coming into view,
 * taps and pulls lead to the request methods, which all end in send(). Its reply reaches
 * recived(), which updates the list, then the table, then ends the pull; a failed refresh goes
 * through undoRefresh() instead. The posted callbacks capture this, so the object has to outlive
 * any callback still to come.
 */
#include "ui/PagedTable.h"

#include "net/ReplyLog.h"
#include "platform/core/Log.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/ListLooks.h"
#include "ui/Looks.h"

#include <QLabel>

using namespace platform;

namespace ui {

namespace {
const QString kTapLoadingText = QStringLiteral("正在加载...");
}

PagedTable::PagedTable(Requests &requests, Endpoint endpoint, QString purpose)
    : requests_(requests), endpoint_(std::move(endpoint)), purpose_(std::move(purpose))
{}

net::Fields PagedTable::withPaging(net::Fields own) const
{
    own.append({QStringLiteral("start"), list.start});
    own.append({QStringLiteral("limit"), list.limit});
    return own;
}

TableView *PagedTable::makeTable(const TableSetup &setup)
{
    table = new TableView(setup.parent);
    table->setGeometry(setup.frame);
    setViewTag(table, setup.tableTag);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    setBackgroundColor(table, setup.background);
    table->setAlwaysBounceVertical(true);
    // When recordRows_ serves the table, set recordRowHeight before this call, since the reload
    // below may already ask for it, and recordRow before the first record arrives, as calling an
    // empty std::function throws.
    table->setDataSource(setup.rows ? setup.rows : &recordRows_);
    table->setDelegate(setup.delegate ? setup.delegate : this);
    overlayOver_ = setup.overlayOver ? setup.overlayOver : table.data();
    toastOver_ = setup.toastOver ? setup.toastOver : setup.parent;

    if (setup.controlTag != 0)
        control = looks::listRefreshControl(table, setup.controlTag, setup.pullDelegate ? setup.pullDelegate : this);
    table->reloadData();
    return table;
}

void PagedTable::setTags(net::Tag pageTag, net::Tag refreshTag)
{
    endpoint_.pageTag = pageTag;
    endpoint_.refreshTag = refreshTag;
}

void PagedTable::requestFirstPage()
{
    send(Load::FirstPage, endpoint_.coversFirstPage);
}

void PagedTable::requestNextPage()
{
    if (isPending())
        return;
    send(Load::NextPage, false);
}

// With start at "20", the first pull saves "20" and sends "0". A second pull before the reply must
// not save again, or the "20" would be overwritten by "0".
void PagedTable::requestRefresh()
{
    // A refresh still on its way started from "0": keep the start it saved.
    if (refreshing_ && isPending())
        list.restart();
    else
        list.beginRefresh();
    send(Load::Refresh, endpoint_.coversRefresh);
}

void PagedTable::reload(bool withOverlay)
{
    list.restart();
    send(Load::Refresh, withOverlay || endpoint_.coversRefresh);
}

void PagedTable::send(Load load, bool withOverlay)
{
    if (!endpoint_.requestLog.isEmpty())
        net::logStep(__func__, __LINE__, endpoint_.requestLog);
    // The paging values are read here, so start has to be final before send() is called. A custom
    // fields callback must call withPaging() itself if start and limit are to be sent.
    const net::Fields all = fields ? fields(load) : withPaging({});
    RequestOptions options;
    options.purpose = purpose_;
    if (withOverlay && overlayOver_) {
        options.overlayOver = overlayOver_;
        options.overlayText = looks::kLoadingText;
    }
    // Only a refresh changes start before its reply; a failed page request has nothing to undo.
    if (load == Load::Refresh)
        options.onFailure = [this] { undoRefresh(); };
    refreshing_ = load == Load::Refresh;
    requests_.post(
        load == Load::Refresh ? endpoint_.refreshTag : endpoint_.pageTag, all,
        [this, load](const net::Reply &reply) { recived(load, reply); }, options);
}

void PagedTable::recived(Load load, const net::Reply &reply)
{
    const bool isRefresh = load == Load::Refresh;
    if (endpoint_.logsCount)
        platform::log(QString::number(reply.dataList().size()));
    // An empty array still counts as a page and, through PagedList, turns hasMore off.
    if (!reply.data().isArray()) {
        // As after a transport failure: a start left at "0" would make the
        // next page repeat the first.
        if (isRefresh)
            undoRefresh();
        if (toastOver_)
            Toast::show(toastOver_,
                        isRefresh && !endpoint_.refreshFailureText.isEmpty() ? endpoint_.refreshFailureText
                                                                             : endpoint_.failureText);
        return;
    }
    if (!endpoint_.replyLog.isEmpty())
        net::logStep(__func__, __LINE__, endpoint_.replyLog);
    // A refresh bypasses the takePage callback, which serves first and next pages only.
    if (isRefresh)
        list.takeRefresh(reply.dataList());
    else if (takePage)
        takePage(reply.dataList());
    else
        list.takePage(reply.dataList());
    if (showPage)
        showPage();
    else if (table)
        table->reloadData();
    if (control)
        control->endRefreshing();
    if (pageShown)
        pageShown(load);
}

void PagedTable::undoRefresh()
{
    list.refreshFailed();
    if (control)
        control->endRefreshing();
    if (refreshUndone)
        refreshUndone();
}

int PagedTable::RecordRows::numberOfRows(TableView *)
{
    // Ten records give 11 rows, with the load-more row at index 10; an empty list still has row 0.
    return list_.list.count() + 1;
}

int PagedTable::RecordRows::heightForRow(TableView *, int)
{
    return list_.recordRowHeight;
}

TableViewCell *PagedTable::RecordRows::cellForRow(TableView *tableView, int row)
{
    if (list_.isLoadMoreRow(row))
        return list_.loadMoreCell(tableView);
    return list_.recordRow(tableView, list_.list.records.at(row).toObject());
}

LoadMoreCell *PagedTable::loadMoreCell(TableView *tableView)
{
    // Before the first reply hasMore is false and the count is 0, so the row starts as Empty.
    const auto state = list.hasMore ? LoadMoreCell::State::More
        : list.count() == 0         ? LoadMoreCell::State::Empty
                                    : LoadMoreCell::State::End;
    LoadMoreCell *cell = tableView->reusableCell<LoadMoreCell>(loadMoreLooks);
    cell->fill(state);
    return cell;
}

LoadMoreCell *PagedTable::loadMoreAt(TableView *tableView, int row) const
{
    return tableView ? qobject_cast<LoadMoreCell *>(tableView->cellForRowAt(row)) : nullptr;
}

void PagedTable::reloadThen(const std::function<void()> &place)
{
    if (!table)
        return;
    // While this is set, willDisplayCell() claims nothing, so a load-more row seen only before
    // scrolling sends no request. The loop below offers the rows that ended up visible.
    placing_ = true;
    table->reloadData();
    if (place)
        place();
    placing_ = false;
    for (int row : table->visibleRows())
        if (LoadMoreCell *more = loadMoreAt(table, row))
            willDisplayCell(table, more, row);
}

void PagedTable::willDisplayCell(TableView *, TableViewCell *cell, int)
{
    auto *more = qobject_cast<LoadMoreCell *>(cell);
    // The claim is tested last because it writes the loading text; made during placing, it would
    // be used up without a request.
    if (!placing_ && more && list.claimLoadMore(more->moreLabel()))
        requestNextPage();
}

bool PagedTable::willSelectRow(TableView *tableView, int row)
{
    if (loadMoreAt(tableView, row))
        return endpoint_.loadsOnTap;
    return bool(recordTapped);
}

void PagedTable::didSelectRow(TableView *tableView, int row)
{
    LoadMoreCell *more = loadMoreAt(tableView, row);
    if (!more) {
        if (recordTapped)
            recordTapped(row);
        return;
    }
    if (!endpoint_.loadsOnTap || !list.hasMore || list.count() == 0)
        return;
    if (isPending())
        return; // that page is on its way: the same request would append it twice
    // This text differs from the one claimLoadMore() checks, so the row could be claimed again on
    // reappearing; the pending check in requestNextPage() then stops a second request.
    if (QLabel *label = more->moreLabel())
        label->setText(kTapLoadingText);
    requestNextPage();
}

void PagedTable::scrollViewDidScroll(ScrollView *view)
{
    if (control && view == table)
        control->containingScrollViewDidScroll(view);
}

void PagedTable::scrollViewDidEndDragging(ScrollView *view, bool)
{
    if (control && view == table)
        control->containingScrollViewDidEndDragging(view);
}

void PagedTable::pullToRefreshControlDidRefresh(PullToRefreshControl *pulled)
{
    // Without the first test, a null argument would match a control that was never made.
    if (pulled && pulled == control)
        requestRefresh();
}

} // namespace ui
