/*
 * Lists the board's threads in a paged table and leads to a single thread or to the new-message
 * form. The constructor supplies the row builder, row height and tap handler, and viewDidLoad sets
 * the paging values, builds the table and requests the first page. Both further screens are pushed
 * on the navigation controller. The form receives a reference back to this screen, through which
 * setRefresh can ask for a reload that takes place when the board next appears.
 */
#include "info/MessageBoardViewController.h"

#include "info/InfoChrome.h"
#include "info/InfoRows.h"
#include "info/MessageBoardFormViewController.h"
#include "info/MessageBoardRows.h"
#include "info/MessageBoardSonViewController.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/View.h"
#include "ui/ScreenChrome.h"

#include <QAbstractButton>

using namespace platform;

MessageBoardViewController::MessageBoardViewController()
    : paged_(requests_,
             {net::Tag::BoardPage, net::Tag::BoardRefresh, QStringLiteral("请求留言列表"),
              QStringLiteral("处理留言列表数据"), QStringLiteral("获取数据失败"), true})
{
    paged_.recordTapped = [this](int row) { openThread(row); };
    paged_.loadMoreLooks = MessageBoardRows::loadMoreLooks();
    paged_.recordRowHeight = MessageBoardRows::kRowHeight;
    paged_.recordRow = &MessageBoardRows::messageRow;
}

void MessageBoardViewController::viewDidLoad()
{
    QWidget *v = view();
    paged_.list.start = QStringLiteral("0");
    paged_.list.limit = QStringLiteral("10");
    chrome::dress(*this, QStringLiteral("建  议"), chrome::kTabRootBackground);
    // Also decides the list's height below, so it has to run before the table is set up.
    const bool fromMoreMenu = InfoChrome::dressForMoreMenu(*this);
    chrome::setRightButton(*this, QStringLiteral("title_add"), [this] {
        loadAddView();
    })->setObjectName(QStringLiteral("addButton"));

    ui::PagedTable::TableSetup setup;
    setup.parent = v;
    setup.frame = QRect(0, 0, 320, InfoChrome::listHeight(!fromMoreMenu));
    paged_.makeTable(setup);
    paged_.requestFirstPage();
}

// The flag is cleared whether or not a reload was started, so one setRefresh(true) causes at most
// one reload.
void MessageBoardViewController::viewWillAppear(bool)
{
    if (refresh_ && isViewLoaded())
        paged_.requestRefresh();
    refresh_ = false;
}

void MessageBoardViewController::openThread(int row)
{
    // Opened from the board the thread marks nothing read on the feed.
    auto thread = std::make_shared<MessageBoardSonViewController>();
    // The record's messageId becomes the thread's pid, the key for loading its messages and
    // posting replies. It is set before the push, as the thread reads it when its view loads.
    thread->pid = InfoRows::text(paged_.list.records.at(row).toObject(), QStringLiteral("messageId"));
    thread->setHidesBottomBarWhenPushed(true);
    // With no navigation controller nothing is shown, and the new screen is released on return.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(thread, true);
}

void MessageBoardViewController::loadAddView()
{
    auto form = std::make_shared<MessageBoardFormViewController>();
    form->messageBoardViewController = sharedAs<ui::Refreshable>();
    form->setHidesBottomBarWhenPushed(true);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(form, true);
}
