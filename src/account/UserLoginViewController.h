#pragma once

#include "net/NetworkModule.h"
#include "platform/ProgressOverlay.h"
#include "platform/ViewController.h"
#include "ui/CheckBoxView.h"
#include "ui/TextField.h"

#include <QPointer>
#include <QPushButton>

#include "ui/AppDelegate.h"

// The login screen: typed or automatic login, the remembered choices, and
// the main tab screen pushed on an accepted login.
class UserLoginViewController : public platform::ViewController, public net::NetworkModuleDelegate {
    Q_OBJECT
public:
    UserLoginViewController();

    TextField *userNameField = nullptr;
    TextField *passwordField = nullptr;
    QPushButton *loginButton = nullptr;
    QPointer<AppDelegate> appDelegate; // lives for the whole run; checked anyway
    platform::ViewControllerPtr mainViewController;

    void beginPost(int tag) override;
    void endPost(const QString &text, int tag) override;
    void errorPost(const QString &error, int tag) override;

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
    void showOverlay(const QSize &size);
    void hideOverlay();
    void postLogin(const QString &name, const QString &password);
    void recivedLogin(const QString &text);

    CheckBoxView *remeberPasswordCbv = nullptr;
    CheckBoxView *autoLoginCbv = nullptr;
    QPointer<platform::ProgressOverlay> HUD;
};
