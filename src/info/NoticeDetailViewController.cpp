/*
 * Loads one notice from the server, shows it in three table rows and then reports it as read.
 * viewDidLoad builds the table while noticeData_ is still empty and sends the request;
 * recivedNoticeDetail stores the reply, reloads the rows and, for a notice not read before, calls
 * requestIsRead. The answer to that sets read_, which cancel checks before it tells the list to
 * mark its row. noticeId has to be set before the view loads, because the request is sent from
 * there.
 */
#include "info/NoticeDetailViewController.h"

#include "info/InfoChrome.h"
#include "info/NoticeRows.h"
#include "info/NoticeViewController.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

#include <QAbstractButton>

using namespace platform;

NoticeDetailViewController::NoticeDetailViewController() = default;

void NoticeDetailViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("公告信息"), chrome::kPushedBackground);
    chrome::addBackButton(*this, [this] { cancel(); });

    tableView_ = new TableView(v);
    tableView_->setGeometry(0, 0, 320, InfoChrome::listHeight(false));
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    setBackgroundColor(tableView_, Qt::transparent);
    tableView_->setDataSource(this);
    tableView_->reloadData();

    requestNoticeDetail();
}

int NoticeDetailViewController::heightForRow(TableView *, int row)
{
    switch (row) {
    case 0: return NoticeRows::titleRowHeight(noticeData_);
    case 1: return NoticeRows::kAuthorRowHeight;
    default: return NoticeRows::textRowHeight(shown_, Device::current().isFourInch());
    }
}

TableViewCell *NoticeDetailViewController::cellForRow(TableView *, int row)
{
    TableViewCell *cell = row == 0 ? NoticeRows::titleRow(noticeData_)
        : row == 1                 ? NoticeRows::authorRow(noticeData_)
                                   : NoticeRows::textRow(noticeData_, Device::current().isFourInch());
    return cell;
}

void NoticeDetailViewController::requestNoticeDetail()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求通知详情"));
    ui::RequestOptions options = ui::RequestOptions::covering(tableView_, looks::kLoadingText);
    requests_.post(
        net::Tag::NoticeDetail, {{QStringLiteral("noticeId"), noticeId}},
        [this](const net::Reply &reply) { recivedNoticeDetail(reply); }, options);
}

void NoticeDetailViewController::recivedNoticeDetail(const net::Reply &reply)
{
    // A reply without an object ends here: shown_ stays false and no read mark is sent, so a
    // notice that did not appear is not reported as read.
    if (!reply.data().isObject()) {
        if (isViewLoaded())
            Toast::show(view(), QStringLiteral("获取通知详情失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理通知详情"));
    noticeData_ = reply.dataObject();
    // Set before the reload, because heightForRow reads shown_ to give the text row its full
    // height.
    shown_ = true;
    if (tableView_)
        tableView_->reloadData();
    if (!isRead)
        requestIsRead();
}

void NoticeDetailViewController::requestIsRead()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求通知已读"));
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    // Whatever the reply says, the server has heard of the visit.
    requests_.post(
        net::Tag::NoticeRead,
        {{QStringLiteral("userId"), user ? user->userId : QString()}, {QStringLiteral("noticeId"), noticeId}},
        [this](const net::Reply &) { read_ = true; });
}

void NoticeDetailViewController::cancel()
{
    // The list is held weakly: it may be gone, or was not set because the notice was opened from
    // elsewhere. If the user leaves before the read mark is answered, read_ is still false and the
    // list's row stays as it was.
    if (!isRead && read_)
        if (std::shared_ptr<NoticeViewController> list = noticeViewController.lock())
            list->markReadOnReturn(listRow, noticeId);
    popIfOnTop();
}
