#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/ScrollView.h"

#include <QPushButton>

// The first-start guide: five full-screen pictures, the last with a button
// that opens the login screen.
class WelcomeViewController : public platform::ViewController {
    Q_OBJECT
public:
    WelcomeViewController();

    platform::ViewControllerPtr userLoginViewController;
    platform::ScrollView *scrollView() const { return scrollView_; }
    QPushButton *goButton() const { return goButton_; }

    void goButtonClick();

protected:
    void viewDidLoad() override;

private:
    platform::ScrollView *scrollView_ = nullptr;
    QPushButton *goButton_ = nullptr;
};
