#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/ScrollView.h"

#include <QPushButton>

#include <memory>

class UserLoginViewController;

// The first-start guide: five full-screen pictures, the last with a button
// that asks for the login screen; start-up pushes it and hands it over.
class WelcomeViewController : public platform::ViewController {
    Q_OBJECT
public:
    WelcomeViewController();

    std::shared_ptr<UserLoginViewController> userLoginViewController; // the login screen it opened
    platform::ScrollView *scrollView() const { return scrollView_; }
    QPushButton *goButton() const { return goButton_; }

    void goButtonClick();

signals:
    void loginWanted();

protected:
    void viewDidLoad() override;

private:
    platform::ScrollView *scrollView_ = nullptr;
    QPushButton *goButton_ = nullptr;
};
