#pragma once

#include "platform/screens/ViewController.h"

#include <QPointer>

class QAbstractButton;

// The about page: logo, version, the customer-service line that dials when
// tapped, and the maker's rights lines. It sends no request.
class AboutUsViewController : public platform::ViewController {
    Q_OBJECT
public:
    AboutUsViewController();

    // The telephone strip (the label and its arrow tap through to it).
    QAbstractButton *phoneStrip() const { return phoneStrip_; }

    void callPhone();

protected:
    void viewDidLoad() override;

private:
    QPointer<QAbstractButton> phoneStrip_;
};
