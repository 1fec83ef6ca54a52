#include "info/MessageBoardViewController.h"

#include "info/InfoChrome.h"
#include "info/InfoRows.h"
#include "info/MessageBoardFormViewController.h"
#include "info/MessageBoardRows.h"
#include "info/MessageBoardSonViewController.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/View.h"

#include <QAbstractButton>

using namespace platform;

MessageBoardViewController::MessageBoardViewController()
    : paged_(requests_,
             {net::Tag::BoardPage, net::Tag::BoardRefresh, QStringLiteral("请求留言列表"),
              QStringLiteral("处理留言列表数据"), QStringLiteral("获取数据失败"), true})
{
    paged_.recordTapped = [this](int row) { openThread(row); };
    paged_.loadMoreLooks = MessageBoardRows::loadMoreLooks();
}

void MessageBoardViewController::viewDidLoad()
{
    QWidget *v = view();
    setPatternBackground(v, Images::skin(QStringLiteral("%@_big_list_bg")));
    paged_.list.start = QStringLiteral("0");
    paged_.list.limit = QStringLiteral("10");
    setTitle(QStringLiteral("建  议"));
    looks::showSkinNavigationBar(navigationController());

    const bool fromMoreMenu = InfoChrome::isPushedFromMoreMenu(this);
    if (fromMoreMenu) {
        connect(InfoChrome::addBackButton(this), &QAbstractButton::clicked, this, &MessageBoardViewController::cancel);
        setPatternBackground(v, Images::skin(QStringLiteral("%@_list_bg")));
    }
    auto *add = new ImageBarButton(QStringLiteral("title_add"));
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QAbstractButton::clicked, this, &MessageBoardViewController::loadAddView);
    navigationItem().rightItems = {BarButtonItem::fixedSpace(-5), BarButtonItem::custom(add)};
    updateNavigationItem();

    ui::PagedTable::TableSetup setup;
    setup.parent = v;
    setup.frame = QRect(0, 0, 320, InfoChrome::listHeight(!fromMoreMenu));
    setup.rows = this;
    paged_.makeTable(setup);
    paged_.requestFirstPage();
}

void MessageBoardViewController::viewWillAppear(bool)
{
    if (refresh_ && isViewLoaded())
        paged_.requestRefresh();
    refresh_ = false;
}

int MessageBoardViewController::numberOfRows(TableView *)
{
    return paged_.list.count() + 1;
}

int MessageBoardViewController::heightForRow(TableView *, int)
{
    return MessageBoardRows::kRowHeight;
}

TableViewCell *MessageBoardViewController::cellForRow(TableView *tableView, int row)
{
    if (paged_.isLoadMoreRow(row))
        return paged_.loadMoreCell(tableView);
    return MessageBoardRows::messageRow(paged_.list.records.at(row).toObject());
}

void MessageBoardViewController::openThread(int row)
{
    // Opened from the board the thread marks nothing read on the feed.
    auto thread = std::make_shared<MessageBoardSonViewController>();
    thread->pid = InfoRows::text(paged_.list.records.at(row).toObject(), QStringLiteral("messageId"));
    thread->setHidesBottomBarWhenPushed(true);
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

void MessageBoardViewController::cancel()
{
    popIfOnTop();
}
