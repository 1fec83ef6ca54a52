/*
 * Collects feedback text and sends it, with subing as the gate against a second submission.
 * Confirm leads to actionButtonClick, which refuses an empty text, sets the flag, drops the
 * keyboard and calls requestSuggestion; the reply goes to recivedSuggestion. A failed request or a
 * refusing reply clears the flag and leaves the form open, while success closes it and reports on
 * the menu that opened it.
 */
#include "account/IdeaViewController.h"

#include "account/SuggestionFields.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/TextView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/TextViewPlaceholder.h"

#include <QKeyEvent>
#include <QLabel>

using namespace platform;

namespace {
const QString kTip = QStringLiteral("欢迎您反馈意见和问题，这将会是Tavi进步的动力~");
} // namespace

IdeaViewController::IdeaViewController() = default;

void IdeaViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("意见反馈"), chrome::kPushedBackground, chrome::Bar::AsBelow);
    chrome::addBackButton(*this);
    chrome::addConfirmButton(*this, [this] { actionButtonClick(); });

    contactField_ = looks::formField(v, QRect(20, 20, 280, 33), 12003, QStringLiteral("您的手机号或是电子邮件地址"));

    auto *box = new QLabel(v);
    box->setObjectName(QStringLiteral("contentBox"));
    box->setGeometry(20, 65, 280, 100);
    // Needs the geometry set above, since the picture is made for the box's size.
    box->setPixmap(looks::inputBackground(box->size()));

    // A child of the box, so its coordinates are relative to it: 5 + 270 + 5 = 280 and 5 + 90 + 5
    // = 100 leave an even margin of 5 points.
    contentView_ = new TextView(box);
    setViewTag(contentView_, 12002);
    contentView_->setGeometry(5, 5, 270, 90);
    contentView_->setFont(looks::kFieldText.font());
    looks::setTextColour(contentView_, looks::kFieldText.colour);
    setReturnKeyType(contentView_, ReturnKeyType::Done);
    // Lets eventFilter see the text view's key presses before the view handles them.
    contentView_->installEventFilter(this);

    contentTipLabel_ = ui::addPlaceholder(contentView_, box, {QRect(12, 15, 250, 32), kTip}, looks::kHintText,
                                          {QRect(12, 15, 250, 30), kTip});
    setViewTag(contentTipLabel_, 12004);
    contentTipLabel_->setWordWrap(true);
}

bool IdeaViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The return key ends editing and adds no line break.
    if (watched == contentView_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            contentView_->clearFocus();
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void IdeaViewController::resignKeyboard()
{
    contactField_->clearFocus();
    contentView_->clearFocus();
}

void IdeaViewController::actionButtonClick()
{
    if (subing)
        return;
    if (contentView_->toPlainText().isEmpty()) {
        Toast::show(view(), QStringLiteral("内容为空可不能提交哦"));
        return;
    }
    // Set before the request goes out, so that a second tap meets the check above.
    // requestSuggestion does not test the flag itself.
    subing = true;
    resignKeyboard();
    requestSuggestion();
}

void IdeaViewController::requestSuggestion()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求添加意见"));
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kSubmittingText);
    options.onFailure = [this] { subing = false; }; // the texts stay for another try
    requests_.post(
        net::Tag::AppFeedback,
        suggestion::fields(contactField_->text(), contentView_->toPlainText(), Device::current()),
        [this](const net::Reply &reply) { recivedSuggestion(reply); }, options);
}

void IdeaViewController::recivedSuggestion(const net::Reply &reply)
{
    if (!reply.success()) {
        Toast::show(view(), QStringLiteral("提交失败"));
        subing = false;
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理提交意见"));
    // subing stays true on this path, so another confirm while the form slides away sends nothing.
    popIfOnTop();
    // The menu is held weakly: if it is gone, the success message is dropped.
    if (ViewControllerPtr menu = moreApplicationViewController.lock())
        Toast::show(menu->view(), QStringLiteral("提交成功"));
}
