#pragma once

#include "account/AccountFormViewController.h"

// Changes the user's password. The old and the new password travel
// as md5Encrypt applied twice, never in clear; the repeat is not sent.
class PasswordFormViewController : public AccountFormViewController {
    Q_OBJECT
public:
    PasswordFormViewController();

    TextField *oldPasswordField() const { return oldField_; }
    TextField *newPasswordField() const { return newField_; }
    TextField *againPasswordField() const { return againField_; }

    void actionButtonClick() override;
    void resignKeyboard();
    void requestEditPwd(const QString &userId, const QString &pwd, const QString &newPwd);
    void recivedEditPwd(const net::Reply &reply);

protected:
    void viewDidLoad() override;

private:
    TextField *oldField_ = nullptr;
    TextField *newField_ = nullptr;
    TextField *againField_ = nullptr;
};
