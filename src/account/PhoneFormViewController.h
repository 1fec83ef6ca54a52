#pragma once

#include "account/AccountFormViewController.h"

// Binds or changes the user's phone number. With `viewFrom`
// "Login" (opened from the repair-order list when no number is bound) it
// has no back button and returns without a message.
class PhoneFormViewController : public AccountFormViewController {
    Q_OBJECT
public:
    PhoneFormViewController();

    QString viewFrom;
    // Declared for the login screen; no screen sets it.
    platform::ViewControllerPtr userLoginViewController;

    TextField *phoneField() const { return phoneField_; }
    bool isBindingMode() const { return viewFrom == QLatin1String("Login"); }

    void actionButtonClick() override;
    void goBackList(const QString &message) override;
    void requestUpdateStudentPhone(const QString &userId, const QString &phone);
    void recivedUpdateStudentPhone(const net::Reply &reply);

protected:
    void viewDidLoad() override;

private:
    TextField *phoneField_ = nullptr;
};
