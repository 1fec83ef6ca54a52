/*
 * Sends a re-fix request for an order and then, if the user typed a reason, saves that reason with
 * a second request. The submission object remembers which of the two steps is due, so a retry does
 * not repeat a step that has succeeded. Both requests end either in failed(), which keeps the
 * screen open, or in goBackView(), which flags the screens below for reloading and leaves. A
 * transport failure only releases the submission.
 */
#include "repair/ReFixAcceptViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/views/Toast.h"
#include "repair/OrderChange.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/SkinUtil.h"
#include "ui/TextViewPlaceholder.h"
#include "ui/UserModel.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace platform;

namespace {
const QString kPlaceholder = QStringLiteral("请写下你申请返修的原因哦，亲～");
const QRect kPlaceholderFrame(30, 30, 200, 13);
const QString kDone = QStringLiteral("申请返修成功");
const QString kFailed = QStringLiteral("申请返修失败");
const looks::TextStyle kReasonStyle{13};
} // namespace

ReFixAcceptViewController::ReFixAcceptViewController() = default;

void ReFixAcceptViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("申请返修"), chrome::kPushedBackground);
    chrome::addBackButton(*this);
    chrome::addConfirmButton(*this, [this] { actionButtonClick(); });

    reFixTextView = new QPlainTextEdit(v);
    reFixTextView->setGeometry(18, 20, 280, 160);
    reFixTextView->setFrameShape(QFrame::NoFrame);
    reFixTextView->setFont(kReasonStyle.font());
    SkinUtil::applyTextColor(reFixTextView, QStringLiteral("ReFixAcceptViewControllerInput"));

    // The label belongs to the screen's view and not to the editor, so its frame is in the same
    // coordinates as the editor's.
    plaLabel = ui::addPlaceholder(reFixTextView, v, {kPlaceholderFrame, kPlaceholder},
                                  kReasonStyle.coloured(looks::greyText()));
    plaLabel->setEnabled(false);
}

void ReFixAcceptViewController::viewDidAppear(bool)
{
    // The reason takes the keyboard at once; focus set before the view was
    // in the window would be lost.
    if (reFixTextView) {
        reFixTextView->activateWindow();
        reFixTextView->setFocus(Qt::OtherFocusReason);
    }
}

void ReFixAcceptViewController::actionButtonClick()
{
    // A tap that begin() turns down sends nothing, which keeps a second tap from starting the same
    // request twice.
    if (!submission_.begin())
        return;
    // When the re-fix went through but saving the reason failed, the next tap goes straight to the
    // reason instead of asking for a second re-fix.
    if (submission_.step() == TwoStepSubmission::Step::Second)
        afterRefix();
    else
        requestRefix();
}

void ReFixAcceptViewController::requestRefix()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单返修"));
    ui::RequestOptions options;
    // Without this the submission would stay begun after a transport failure.
    options.onFailure = [this] { submission_.failed(); }; // the alert is all the user sees
    requests_.post(
        net::Tag::RequestRefix, orderchange::orderFields(repairFormId),
        [this](const net::Reply &reply) { recivedRefix(reply); }, options);
}

void ReFixAcceptViewController::recivedRefix(const net::Reply &reply)
{
    if (!reply.success())
        return failed();
    net::logStep(__func__, __LINE__, QStringLiteral("处理返修成功"));
    // The step is recorded before the reason is sent, so a failure of that second request leaves
    // the submission in its second step.
    submission_.firstSucceeded();
    afterRefix();
}

// The text is read at this moment, not at the tap. If the user clears it after a failed save, the
// retry finishes as done without another request.
void ReFixAcceptViewController::afterRefix()
{
    // Spaces are a reason too: only the empty text is none.
    if (reFixTextView->toPlainText().isEmpty())
        goBackView(kDone);
    else
        requestSaveFeedBack();
}

void ReFixAcceptViewController::requestSaveFeedBack()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求添加返修理由"));
    const QString userId = ui::signedInUserId();
    ui::RequestOptions options;
    options.onFailure = [this] { submission_.failed(); }; // the alert is all the user sees
    requests_.post(
        net::Tag::SaveFeedback,
        {{QStringLiteral("repairFormId"), repairFormId},
         {QStringLiteral("userId"), userId},
         {QStringLiteral("content"), reFixTextView->toPlainText()}},
        [this](const net::Reply &reply) { recivedSaveFeedBack(reply); }, options);
}

void ReFixAcceptViewController::recivedSaveFeedBack(const net::Reply &reply)
{
    // The re-fix itself stands by now; only the reason is still to be saved.
    if (!reply.success())
        return failed();
    net::logStep(__func__, __LINE__, QStringLiteral("处理返修理由"));
    goBackView(kDone);
}

// The screen stays with the reason as typed; the next tap tries again.
void ReFixAcceptViewController::failed()
{
    Toast::show(view(), kFailed);
    submission_.failed();
}

void ReFixAcceptViewController::goBackView(const QString &text)
{
    // The detail is held weakly and may have gone, in which case there is nothing to reload.
    if (const std::shared_ptr<orderchange::Detail> detail = origin.repairDetailViewController.lock())
        detail->setBackUp(true);
    // The home feed reloads on its own read mark, not on a re-fix.
    if (!origin.fromIndex)
        ui::markForRefresh(origin.studentRepairViewController);
    // This comes last because the pop may release the screens that the flags above are set on.
    orderchange::returnToOpener(*this, origin, text);
}
