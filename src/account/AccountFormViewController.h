#pragma once

#include "account/UserInfoViewController.h"
#include "platform/screens/ViewController.h"
#include "ui/Requests.h"
#include "ui/ScreenChrome.h"
#include "ui/TextField.h"

#include <QVariantMap>

#include <memory>

// What the phone and password forms share: rows of inset text fields, the
// back and OK buttons, the "更新中" overlay while the one request runs, and
// the way back to the personal information page.
class AccountFormViewController : public platform::ViewController {
    Q_OBJECT
public:
    // The page that opened the form; may be empty or gone.
    std::weak_ptr<UserInfoViewController> userInfoViewController;
    // Handed over by the personal information page; the forms never read it.
    QVariantMap studentInfo;

    void setUserInfoViewController(const std::shared_ptr<UserInfoViewController> &page)
    {
        userInfoViewController = page;
    }

    // The OK button.
    virtual void actionButtonClick() = 0;
    // Returns to the screen below and shows the message there: the personal
    // information page is told to reload.
    virtual void goBackList(const QString &message);

protected:
    explicit AccountFormViewController(net::Tag businessTag);

    // Shared start of viewDidLoad: the application delegate and the chrome,
    // with the back button unless `backButton` is false (then none at all)
    // and the confirm button.
    void loadForm(const QString &title, chrome::Bar bar, bool backButton);
    // One row of the form, `height` points high below the rows before it,
    // holding a field at (20, 20), 280 x 33.
    TextField *addFieldRow(int height, int tag, const QString &placeholder);
    // Sends the form's one request under the "更新中" overlay; a second OK
    // while it runs replaces the first.
    void submit(const net::Fields &fields, ui::Requests::ReplyHandler onReply, ui::Source source = ui::Source::here());
    // The field that takes the keyboard as soon as the form is on screen.
    void setFirstResponder(TextField *field) { firstResponder_ = field; }
    void viewDidAppear(bool animated) override;

private:
    net::Tag businessTag_;
    int rowsBottom_ = 0;
    TextField *firstResponder_ = nullptr;
    ui::Requests requests_{this};
};
