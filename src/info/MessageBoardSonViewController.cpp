/*
 * Shows one message thread as a paged table and lets the user post a reply from a bar below it.
 * The constructor gives the paged table its request fields and a callback for shown pages;
 * viewDidLoad then builds the table and the bar and asks for the first page. Record 0 is drawn as
 * the opening message and later records as replies. A saved reply is not added locally but arrives
 * through a refresh of the table. The layout object holds the frames of list and bar, and each
 * change of focus updates it before the frames are applied.
 */
#include "info/MessageBoardSonViewController.h"

#include "info/InfoRows.h"
#include "info/MessageThreadRows.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

using namespace platform;

// requests_ is declared before paged_ in the class, so it is already built when paged_ receives
// it. Keep that order.
MessageBoardSonViewController::MessageBoardSonViewController()
    : paged_(requests_,
             {net::Tag::ThreadPage, net::Tag::ThreadRefresh, QStringLiteral("请求留言内容列表"),
              QStringLiteral("处理留言内容列表数据"), QStringLiteral("获取数据失败"), true})
{
    // Reads pid when it is called, not when it is set up, so the opener can assign pid after
    // construction. It must do so before viewDidLoad asks for the first page.
    paged_.fields = [this](ui::PagedTable::Load) { return paged_.withPaging({{QStringLiteral("pid"), pid}}); };
    // Ignores which kind of load was shown, so each call hands the read mark to readMark_ again
    // when the thread came from the feed.
    paged_.pageShown = [this](ui::PagedTable::Load) {
        if (IndexReadMark::isFromIndex(fromView))
            requestUpdateRead();
    };
}

void MessageBoardSonViewController::viewDidLoad()
{
    QWidget *v = view();
    paged_.list.start = QStringLiteral("0");
    paged_.list.limit = QStringLiteral("10");
    // Pushed, yet on the tab roots' background.
    chrome::dress(*this, QStringLiteral("建  议"), chrome::kTabRootBackground);
    chrome::addBackButton(*this);

    // Must exist before the table setup, applyLayout and the focus handlers, which all dereference
    // layout_ without a check.
    layout_.emplace(Device::current());
    ui::PagedTable::TableSetup setup;
    setup.parent = v;
    setup.frame = layout_->listFrame();
    setup.rows = this;
    paged_.makeTable(setup);
    // Rows are as tall as their texts: a long thread measures only the
    // rows that show.
    paged_.table->setEstimatedRowHeight(MessageThreadRows::kReplyRowEstimate);

    inputView_ = new QWidget(v);
    inputView_->setObjectName(QStringLiteral("inputView"));
    setPatternBackground(inputView_, Images::skin(QStringLiteral("%@_hf_bg")));
    inputTextField_ = new TextField(looks::frame(10, 8.5, 243, 33), inputView_);
    inputTextField_->setBackgroundImage(looks::inputBackground(inputTextField_->size()));
    inputTextField_->setPlaceholderText(QStringLiteral("请填写回复内容～"));
    inputTextField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inputTextField_->setFont(looks::systemFont(12));
    looks::setTextColour(inputTextField_, InfoRows::skinColour(QStringLiteral("MessageBoardSonViewControllerInput")));
    connect(inputTextField_, &TextField::beginEditing, this,
            &MessageBoardSonViewController::textFieldShouldBeginEditing);
    connect(inputTextField_, &TextField::endEditing, this, &MessageBoardSonViewController::textFieldShouldEndEditing);
    // User edits only: emptying the field after a save keeps the button as it is.
    connect(inputTextField_, &QLineEdit::textEdited, this, &MessageBoardSonViewController::textFieldDidChange);

    auto *submit = new ImageBarButton(QStringLiteral("btn_hf"), QString(), inputView_);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setGeometry(looks::frame(263, 8.5, 47, 33));
    // The field starts empty, so there is nothing to submit until textFieldDidChange sees an edit.
    submit->setEnabled(false);
    connect(submit, &QAbstractButton::clicked, this, &MessageBoardSonViewController::submitButtonClick);
    submitButton_ = submit;
    // Gives the bar its first geometry; its children were placed relative to it above.
    applyLayout();

    // Comes last: the paging start and limit, the table and its data source are all in place by
    // now.
    paged_.requestFirstPage();
}

// Appends the record handed over in addData without asking the server. The flag is cleared even
// when addData is empty, so a record is appended once per setting of refresh and not on every
// return to the screen.
void MessageBoardSonViewController::viewWillAppear(bool)
{
    if (refresh && !addData.isEmpty()) {
        paged_.list.records.append(addData);
        if (paged_.table)
            paged_.table->reloadData();
    }
    refresh = false;
}

// ---- rows

int MessageBoardSonViewController::numberOfRows(TableView *)
{
    // One row more than there are records, for the load-more row: 10 records give rows 0 to 9 and
    // the load-more row at 10.
    return paged_.list.count() + 1;
}

int MessageBoardSonViewController::heightForRow(TableView *, int row)
{
    // Tested before the record is read, because this row has no record behind it; QJsonArray::at
    // would give an undefined value there and the row would be measured as an empty message.
    if (paged_.isLoadMoreRow(row))
        return MessageThreadRows::kMoreRowHeight;
    const QJsonObject record = paged_.list.records.at(row).toObject();
    return row == 0 ? MessageThreadRows::openingHeight(record) : MessageThreadRows::replyHeight(record);
}

TableViewCell *MessageBoardSonViewController::cellForRow(TableView *tableView, int row)
{
    if (paged_.isLoadMoreRow(row))
        return paged_.loadMoreCell(tableView);
    const QJsonObject record = paged_.list.records.at(row).toObject();
    if (row == 0)
        return MessageThreadRows::openingRow(tableView, record);
    // Looked up for each cell. With nobody signed in the id passed on is empty, which no author
    // number turned into text can equal, so no reply is marked as the user's own.
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    return MessageThreadRows::replyRow(tableView, record, user ? user->userId : QString());
}

// ---- the reply bar

void MessageBoardSonViewController::applyLayout()
{
    // The list and the bar are moved together from the same layout state. The checks let this run
    // while either widget does not exist.
    if (paged_.table)
        paged_.table->setGeometry(layout_->listFrame());
    if (inputView_)
        inputView_->setGeometry(layout_->barFrame());
}

void MessageBoardSonViewController::textFieldShouldBeginEditing()
{
    // The state changes first, as applyLayout only copies the frames that layout_ currently gives.
    layout_->beginEditing();
    applyLayout();
}

void MessageBoardSonViewController::textFieldShouldEndEditing()
{
    layout_->endEditing();
    applyLayout();
}

void MessageBoardSonViewController::textFieldDidChange()
{
    submitButton_->setEnabled(!inputTextField_->text().isEmpty());
}

void MessageBoardSonViewController::resignKeyboard()
{
    inputTextField_->clearFocus();
}

void MessageBoardSonViewController::submitButtonClick()
{
    // One save at a time: further presses do nothing until the answer or a failure clears subing_.
    if (subing_)
        return;
    resignKeyboard();
    // Needed although the button follows the text: after a successful save the field is emptied
    // while the button stays enabled, so a press can arrive with no text.
    if (inputTextField_->text().isEmpty()) {
        Toast::show(view(), QStringLiteral("请填写服务内容后提交"));
        return;
    }
    subing_ = true;
    requestSaveMessage();
}

// Posts the field's text as a reply to the thread named by pid. The caller has already set
// subing_, and both ways out of the request have to clear it.
void MessageBoardSonViewController::requestSaveMessage()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求添加投诉"));
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    ui::RequestOptions options;
    // Without this a failed request would leave subing_ set, and submitButtonClick would return at
    // once from then on.
    options.onFailure = [this] { subing_ = false; };
    requests_.post(
        net::Tag::SaveMessage,
        {{QStringLiteral("pid"), pid},
         {QStringLiteral("content"), inputTextField_->text()},
         {QStringLiteral("title"), QStringLiteral("")},
         {QStringLiteral("userId"), user ? user->userId : QString()}},
        [this](const net::Reply &reply) { recivedSaveMessage(reply); }, options);
}

// An unsuccessful answer leaves the typed text in the field so that it can be sent again. On
// success the field is cleared and the list refreshed, which brings in the new reply.
void MessageBoardSonViewController::recivedSaveMessage(const net::Reply &reply)
{
    subing_ = false;
    if (!reply.success()) {
        Toast::show(view(), QStringLiteral("提交失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理添加投诉"));
    inputTextField_->clear();
    paged_.requestRefresh();
    Toast::show(view(), QStringLiteral("提交成功"));
}

// ---- the feed's read mark

void MessageBoardSonViewController::requestUpdateRead()
{
    // The step name is written out because __func__ inside a lambda names the lambda's call
    // operator, not this method.
    readMark_.post(
        requests_, indexMessageId, [] { net::logStep("requestUpdateRead", __LINE__, QStringLiteral("请求消息已读")); },
        [this] { recivedUpdateRead(); });
}

void MessageBoardSonViewController::recivedUpdateRead()
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理已读成功"));
    // Flags the feed that opened the thread, so the refresh is requested only after the read mark
    // has been accepted.
    ui::markForRefresh(indexViewController);
}
