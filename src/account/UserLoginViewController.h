#pragma once

#include "platform/screens/ViewController.h"
#include "ui/CheckBoxView.h"
#include "ui/Requests.h"
#include "ui/TextField.h"

#include <QPushButton>

#include <optional>

// The login screen: typed or automatic login and the remembered choices. An
// accepted login fills the session and says so; start-up then pushes the
// main tab screen.
class UserLoginViewController : public platform::ViewController {
    Q_OBJECT
public:
    UserLoginViewController();

    TextField *userNameField = nullptr;
    TextField *passwordField = nullptr;
    QPushButton *loginButton = nullptr;
    // The main tab screen opened by the last accepted login.
    platform::ViewControllerPtr mainViewController;

    CheckBoxView *remeberPasswordCheckBox() const { return remeberPasswordCbv; }
    CheckBoxView *autoLoginCheckBox() const { return autoLoginCbv; }

public slots:
    // With the login button as sender: the typed values; with any other
    // sender (start-up passes none): the stored values.
    void loginButtonClick(QObject *sender);
    void resignKeyboard(QObject *sender = nullptr);

    // Whether the stored password has been read (and shown) yet.
    bool storedPasswordKnown() const { return storedPassword_.has_value(); }

signals:
    // An accepted login: the session holds its user and modules.
    void loggedIn();
    // The stored password has been read and, unless the user typed one
    // meanwhile, shown in its field.
    void storedPasswordShown();

protected:
    void viewDidLoad() override;

private:
    void remeberPasswordCheckBoxViewChangedState(CheckBoxView *box);
    void autoLoginCheckBoxViewChangedState(CheckBoxView *box);
    void textFieldShouldBeginEditing(TextField *field);
    void textFieldShouldReturn(TextField *field);
    void textFieldDidEndEditing(TextField *field);
    // An invalid size covers the whole window.
    void postLogin(const QString &name, const QString &password, const QSize &overlaySize);
    void recivedLogin(const net::Reply &reply);

    void storedPasswordRead(const QString &password);

    std::optional<QString> storedPassword_;
    bool autoLoginWaiting_ = false;
    CheckBoxView *remeberPasswordCbv = nullptr;
    CheckBoxView *autoLoginCbv = nullptr;
    ui::Requests requests_{this};
};
