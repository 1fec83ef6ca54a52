#pragma once

#include "platform/ViewController.h"
#include "ui/Opener.h"

// The personal information page (the "person_info" module).
class UserInfoViewController : public platform::ViewController, public ui::Refreshable {
    Q_OBJECT
public:
    UserInfoViewController();

    // Set by the phone and password forms after a successful change; the
    // page reloads its rows when shown again.
    bool refresh() const { return refresh_; }
    void setRefresh(bool refresh) override { refresh_ = refresh; }

private:
    bool refresh_ = false;
};
