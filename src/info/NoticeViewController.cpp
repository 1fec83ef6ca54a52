/*
 * Shows the notices page by page through paged_, which gets its request fields, row maker and tap
 * handler in the constructor and its table in viewDidLoad. A tap opens a detail screen that holds
 * a weak link back to this list. When that screen closes it may call markReadOnReturn, which only
 * notes the row and the id; viewWillAppear then writes the mark into the records and reloads the
 * table.
 */
#include "info/NoticeViewController.h"

#include "info/InfoChrome.h"
#include "info/InfoRows.h"
#include "info/NoticeDetailViewController.h"
#include "info/NoticeRecord.h"
#include "info/NoticeRows.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/View.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

#include <QAbstractButton>

using namespace platform;

// paged_ is given requests_ here, so the class has to keep declaring requests_ before it.
NoticeViewController::NoticeViewController()
    : paged_(requests_,
             {net::Tag::NoticePage, net::Tag::NoticeRefresh, QStringLiteral("请求通知列表"),
              QStringLiteral("处理通知列表数据"), QStringLiteral("获取通知失败")})
{
    // The user id is looked up whenever the fields are asked for, not once at construction, so a
    // load uses the user signed in at that time.
    paged_.fields = [this](ui::PagedTable::Load) { return paged_.withPaging(listFields()); };
    paged_.loadMoreLooks = NoticeRows::loadMoreLooks();
    paged_.recordRowHeight = NoticeRows::kRowHeight;
    paged_.recordRow = &NoticeRows::noticeRow;
    paged_.recordTapped = [this](int row) { openNotice(row); };
}

void NoticeViewController::viewDidLoad()
{
    QWidget *v = view();
    // The skin's bar from the first show: its white title on a light bar
    // could not be read until a notice detail had set the bar.
    chrome::dress(*this, QStringLiteral("公  告"), chrome::kTabRootBackground);
    const bool fromMoreMenu = InfoChrome::dressForMoreMenu(*this);

    paged_.list.start = QStringLiteral("0");
    paged_.list.limit = QStringLiteral("10");
    ui::PagedTable::TableSetup setup;
    setup.parent = v;
    setup.frame = QRect(0, 0, 320, InfoChrome::listHeight(!fromMoreMenu));
    paged_.makeTable(setup);
    paged_.requestFirstPage();
}

void NoticeViewController::viewWillAppear(bool)
{
    if (refresh_) {
        // The table is reloaded only if the row still held that notice and was changed.
        if (NoticeRecord::markRead(paged_.list.records, row_, readNoticeId_) && paged_.table)
            paged_.table->reloadData();
    }
    // Cleared even when nothing was written, so a mark whose notice has moved is not tried again
    // at a later show.
    refresh_ = false;
}

void NoticeViewController::markReadOnReturn(int row, const QString &noticeId)
{
    refresh_ = true;
    row_ = row;
    readNoticeId_ = noticeId;
}

net::Fields NoticeViewController::listFields() const
{
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    return {{QStringLiteral("userId"), user ? user->userId : QString()}};
}

void NoticeViewController::openNotice(int row)
{
    const QJsonObject notice = paged_.list.records.at(row).toObject();
    auto detail = std::make_shared<NoticeDetailViewController>();
    detail->noticeId = InfoRows::text(notice, QStringLiteral("noticeId"));
    detail->isRead = NoticeRecord::isRead(notice);
    detail->listRow = row;
    // shared_from_this needs this controller to be owned by a shared_ptr already. The detail
    // stores the result as a weak_ptr, so it does not keep the list alive.
    detail->noticeViewController = std::static_pointer_cast<NoticeViewController>(shared_from_this());
    detail->setHidesBottomBarWhenPushed(true);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
}
