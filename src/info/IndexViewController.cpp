/*
 * Runs the home feed screen: it lays out the banner, list and repair button, posts the list
 * request and opens the screen that belongs to a tapped entry. A good reply replaces entries_, and
 * the table then reads its rows from that array through the data source methods, converting an
 * entry each time one is asked for. Loading happens once from viewDidLoad, under an overlay, and
 * again from viewWillAppear when refresh_ has been raised. Requests go through requests_, whose
 * replies end in recivedIndexList().
 */
#include "info/IndexViewController.h"

#include "info/IndexRows.h"
#include "info/InfoChrome.h"
#include "info/MessageBoardSonViewController.h"
#include "info/NoticeDetailViewController.h"
#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

#include <QPushButton>

using namespace platform;

namespace {
constexpr int kBannerHeight = 170;
} // namespace

IndexViewController::IndexViewController() = default;

void IndexViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("Tarvex"), chrome::kShareBackground);

    imageView = new AsyncImageView(v);
    imageView->setGeometry(0, 0, looks::kScreenWidth, kBannerHeight);

    // The list takes what the banner and the tab bar leave, so its last
    // entry can be scrolled into view on either screen height.
    const int listHeight = InfoChrome::listHeight(true) - kBannerHeight;
    // Starts right under the 170 high banner. The height is held at 0 or more in case the banner
    // alone uses up the space.
    tableView = new TableView(v);
    tableView->setGeometry(0, kBannerHeight, looks::kScreenWidth, qMax(0, listHeight));
    setBackgroundColor(tableView, Qt::transparent);
    tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    // A reply may hold any number of entries: beyond a long list's first
    // rows, each is read when it shows.
    tableView->setEstimatedRowHeight(IndexFeed::kTextRowHeight);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    // No reply has come yet, so entries_ is empty and the table starts with zero rows.
    tableView->reloadData();

    // Created after the table, so as the later sibling it lies on top of the list where the two
    // overlap. Its top is measured from the bottom of the screen: on a 568 high screen it is at
    // 568 - 184 = 384.
    repairButton =
        looks::flatButton(v, QRect(11, Device::current().screenHeight - 184, 47, 47), QStringLiteral("btn_txbx"));
    repairButton->setObjectName(QStringLiteral("repairButton"));
    connect(repairButton, &QPushButton::clicked, this, &IndexViewController::repairButtonClick);

    requestIndexList(true);
}

void IndexViewController::viewWillAppear(bool)
{
    // On the first appearance the flag is normally still false, so the request sent by viewDidLoad
    // is not sent twice. Later reloads run without an overlay and leave the old rows in view until
    // the reply arrives.
    if (refresh_)
        requestIndexList(false);
    refresh_ = false;
}

void IndexViewController::requestIndexList(bool withOverlay)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求首页列表"));
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    // With nobody signed in the request still goes out, with an empty user id.
    const net::Fields fields{{QStringLiteral("userId"), user ? user->userId : QString()},
                             {QStringLiteral("start"), QStringLiteral("0")},
                             {QStringLiteral("limit"), QStringLiteral("5")}};
    ui::RequestOptions options;
    if (withOverlay) {
        options.overlayOver = view();
        options.overlayText = looks::kLoadingText;
    }
    requests_.post(
        net::Tag::IndexFeed, fields, [this](const net::Reply &reply) { recivedIndexList(reply); }, options);
}

void IndexViewController::recivedIndexList(const net::Reply &reply)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理首页列表数据"));
    // Returning here leaves indexDic, the banner and entries_ untouched, so a failed reload keeps
    // the rows of the last good reply.
    if (!reply.data().isObject()) {
        Toast::show(view(), QStringLiteral("获取数据失败"));
        return;
    }
    indexDic = reply.dataObject();
    const IndexFeed::Content content = IndexFeed::content(indexDic);
    if (content.banner && imageView) {
        imageView->setContentMode(AsyncImageView::ContentMode::AspectFill);
        // Earlier loads are dropped before the new address is set, so that a slow older picture
        // does not compete with the new one.
        imageView->cancelLoads();
        imageView->setImageURL(*content.banner);
    }
    // A reply without a list shows none rather than rows it no longer holds.
    entries_ = content.entries;
    // The rows must be replaced before this, because the table asks numberOfRows() and
    // heightForRow() for the new contents.
    if (tableView)
        tableView->reloadData();
}

int IndexViewController::numberOfRows(TableView *)
{
    return int(entries_.size());
}

int IndexViewController::heightForRow(TableView *, int row)
{
    // Reads just the type of the entry, which is enough for the height: "1" gives 53, "2" or "3"
    // gives 62, and another code gives 100. A row outside the array has height 0.
    return row >= 0 && row < entries_.size() ? IndexFeed::rowHeight(IndexFeed::kindOf(entries_.at(row))) : 0;
}

TableViewCell *IndexViewController::cellForRow(TableView *table, int row)
{
    // A row outside the array gets a bare cell, so the table is handed a cell in either case.
    return row >= 0 && row < entries_.size() ? IndexRows::row(table, IndexFeed::entry(entries_.at(row)))
                                             : new TableViewCell();
}

void IndexViewController::didSelectRow(TableView *, int row)
{
    // The entry is read again from the JSON instead of from the cell, which does not keep it.
    if (row >= 0 && row < entries_.size())
        open(IndexFeed::entry(entries_.at(row)));
}

void IndexViewController::open(const IndexFeed::Entry &entry)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewControllerPtr screen;
    switch (entry.kind) {
    case IndexFeed::Kind::Order:
        // This opener is handed the navigation controller itself, so the case returns and skips
        // the shared push at the end. The feed goes along as a Refreshable, with the entry's own
        // id beside the order's id.
        RepairDetailViewController::open(
            nav,
            OrderOpening::of({entry.messageId, entry.formType, entry.repairStatus},
                             OrderOpening::Opener::feed(sharedAs<ui::Refreshable>(), entry.indexMessageId)));
        return;
    case IndexFeed::Kind::Thread: {
        auto thread = std::make_shared<MessageBoardSonViewController>();
        // Two ids travel: messageId names the thread to show, indexMessageId the feed entry that
        // led to it.
        thread->pid = entry.messageId;
        thread->fromView = QStringLiteral("index");
        thread->indexViewController = sharedAs<IndexViewController>();
        thread->indexMessageId = entry.indexMessageId;
        screen = thread;
        break;
    }
    case IndexFeed::Kind::Notice: {
        // Not read yet as far as the feed knows: the detail marks it read.
        auto notice = std::make_shared<NoticeDetailViewController>();
        notice->noticeId = entry.messageId;
        screen = notice;
        break;
    }
    case IndexFeed::Kind::Inert: break;
    }
    // An inert entry leaves screen empty, so a tap on it does nothing.
    if (!screen)
        return;
    // Set before the push, since the navigation controller needs to know it when the screen goes
    // on.
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void IndexViewController::repairButtonClick()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // No opener: the feed has no list for the form to refresh.
    auto form = std::make_shared<StudentRepairFormNewViewController>();
    form->setHidesBottomBarWhenPushed(true);
    form->selectIndex = 1;
    nav->pushViewController(form, true);
}
