#pragma once

#include "platform/screens/ViewController.h"

#include <QHash>

namespace platform {

// A launcher-grid screen: a registry of screens by key and a view that can
// hand its whole area to one contained screen (a tab bar controller, say),
// which then hears of appearance through it. The grid itself draws nothing.
class LauncherGridViewController : public ViewController {
    Q_OBJECT
public:
    LauncherGridViewController();
    ~LauncherGridViewController() override;

    // Key -> screen; emptied when the view loads.
    QHash<QString, ViewControllerPtr> appControllers;

    // The screen whose view covers the grid; null for none.
    void setContentViewController(ViewControllerPtr screen);
    ViewController *contentViewController() const { return content_.get(); }

protected:
    void viewDidLoad() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void detachContent();

    ViewControllerPtr content_;
};

} // namespace platform
