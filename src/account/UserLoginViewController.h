#pragma once

#include "platform/screens/ViewController.h"
#include "ui/CheckBoxView.h"
#include "ui/Requests.h"
#include "ui/TextField.h"

#include <QPointer>
#include <QPushButton>

#include "ui/AppDelegate.h"

// The login screen: typed or automatic login, the remembered choices, and
// the main tab screen pushed on an accepted login.
class UserLoginViewController : public platform::ViewController {
    Q_OBJECT
public:
    UserLoginViewController();

    TextField *userNameField = nullptr;
    TextField *passwordField = nullptr;
    QPushButton *loginButton = nullptr;
    QPointer<AppDelegate> appDelegate; // lives for the whole run; checked anyway
    platform::ViewControllerPtr mainViewController;

    CheckBoxView *remeberPasswordCheckBox() const { return remeberPasswordCbv; }
    CheckBoxView *autoLoginCheckBox() const { return autoLoginCbv; }

public slots:
    // With the login button as sender: the typed values; with any other
    // sender (start-up passes none): the stored values.
    void loginButtonClick(QObject *sender);
    void resignKeyboard(QObject *sender = nullptr);

protected:
    void viewDidLoad() override;

private:
    void remeberPasswordCheckBoxViewChangedState(CheckBoxView *box);
    void autoLoginCheckBoxViewChangedState(CheckBoxView *box);
    void textFieldShouldBeginEditing(TextField *field);
    void textFieldShouldReturn(TextField *field);
    // An invalid size covers the whole window.
    void postLogin(const QString &name, const QString &password, const QSize &overlaySize);
    void recivedLogin(const net::Reply &reply);

    CheckBoxView *remeberPasswordCbv = nullptr;
    CheckBoxView *autoLoginCbv = nullptr;
    ui::Requests requests_{this};
};
