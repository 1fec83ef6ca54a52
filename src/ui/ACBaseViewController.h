#pragma once

#include "platform/screens/ViewController.h"

#include <QPushButton>

// A base screen with the edition's own bar background ("nav_bar") and back
// button ("nav_back"). The back button pops or dismisses the screen by how it
// was shown (`loadType`).
class ACBaseViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kLoadTypePushed = 333127;
    static constexpr int kLoadTypePresented = 333128;

    enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    ACBaseViewController();

    int loadType() const { return loadType_; }
    void setLoadType(int type) { loadType_ = type; }
    bool doNotNeedBackButton() const { return doNotNeedBackButton_; }
    void setDoNotNeedBackButton(bool value) { doNotNeedBackButton_ = value; }

    QPushButton *backButton() const { return backButton_; }
    void backBtnPressed();

    // Frees what a subclass can rebuild; called before the view is dropped.
    virtual void freeMemoryForReceiveMemoryWarning() {}
    // On system 6.0 and later drops a loaded view that is not on screen.
    void didReceiveMemoryWarning();

    bool shouldAutorotate() const { return false; }
    // Portrait only on a phone; portrait either way up on a tablet.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

signals:
    // A presented screen asks its presenter to take it away.
    void dismissRequested(bool animated);

protected:
    void viewDidLoad() override;

private:
    int loadType_ = 0;
    bool doNotNeedBackButton_ = false;
    QPushButton *backButton_ = nullptr;
};
