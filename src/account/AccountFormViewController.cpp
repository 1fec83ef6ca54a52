/*
 * Supplies the common parts of a form that sends one request: stacked field rows, a confirm
 * button, a covered request and the return trip. Confirm runs the subclass's actionButtonClick,
 * which can send through submit and finish with goBackList. Rows must be added in display order,
 * because each one starts where the previous one ended.
 */
#include "account/AccountFormViewController.h"

#include "platform/screens/NavigationController.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"

using namespace platform;

AccountFormViewController::AccountFormViewController(net::Tag businessTag) : businessTag_(businessTag)
{}

void AccountFormViewController::loadForm(const QString &title, chrome::Bar bar, bool backButton)
{
    chrome::dress(*this, title, chrome::kPushedBackground, bar);
    navigationItem().hidesBackButton = !backButton;
    if (backButton)
        chrome::addBackButton(*this);
    chrome::addConfirmButton(*this, [this] { actionButtonClick(); });
}

TextField *AccountFormViewController::addFieldRow(int height, int tag, const QString &placeholder)
{
    auto *row = new QWidget(view());
    row->setGeometry(0, rowsBottom_, view()->width(), height);
    // Running bottom edge: after rows of 60 and 50 points the next one starts at 110.
    rowsBottom_ += height;

    TextField *field = looks::formField(row, QRect(20, 20, 280, 33), tag, placeholder);
    return field;
}

void AccountFormViewController::viewDidAppear(bool)
{
    // Focus set while the view was still out of the window would be lost.
    if (firstResponder_) {
        firstResponder_->activateWindow();
        firstResponder_->setFocus(Qt::OtherFocusReason);
    }
}

void AccountFormViewController::goBackList(const QString &message)
{
    const std::shared_ptr<UserInfoViewController> page = userInfoViewController.lock();
    if (page)
        page->setRefresh(true);
    NavigationController *nav = navigationController();
    // Decided before the pop, which changes the top. If the user has already left the form,
    // nothing is popped, so a late reply does not close some other screen.
    const bool onTop = nav && nav->topViewController() == this;
    if (onTop)
        nav->popViewControllerAnimated(true);
    // The page that opened the form, or whatever the user went back to.
    ViewController *below = page.get();
    // Read after the pop, so the top is now the screen that was beneath. With the opener gone and
    // the form not on top, no message appears.
    if (!below && onTop)
        below = nav->topViewController();
    if (below)
        Toast::show(below->view(), message);
}

void AccountFormViewController::submit(const net::Fields &fields, ui::Requests::ReplyHandler onReply, ui::Source source)
{
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kUpdatingText);
    requests_.post(businessTag_, fields, std::move(onReply), options, source);
}
