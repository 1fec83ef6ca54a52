#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace platform {

class NavigationController;
class TabBarController;

// One item of a navigation bar side: a button widget, or a fixed space of
// `space` points (negative spaces pull the next item towards the edge).
struct BarButtonItem {
    QPointer<QWidget> widget;
    int space = 0;

    static BarButtonItem fixedSpace(int points) { return {nullptr, points}; }
    static BarButtonItem custom(QWidget *w) { return {w, 0}; }
};

struct NavigationItem {
    // Left items run from the left edge inwards, right items from the right
    // edge inwards (the first right item is the rightmost).
    QList<BarButtonItem> leftItems;
    QList<BarButtonItem> rightItems;
    // No default back button, even when the screen sets no left items.
    bool hidesBackButton = false;
};

// A screen. Its root widget is made lazily: viewDidLoad runs when the view is
// first needed, never in the constructor. Screens are held by shared_ptr.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
    Q_OBJECT
public:
    ViewController();
    ~ViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !view_.isNull(); }

    QString title() const { return title_; }
    void setTitle(const QString &title);

    NavigationItem &navigationItem() { return navigationItem_; }
    // Re-reads navigationItem() into the bar when the screen is on top.
    void updateNavigationItem();

    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // The stack that holds this screen, or the one holding its container.
    NavigationController *navigationController() const;
    // Pops the screen if it is still the top of its stack: a late reply or a
    // second tap must not pop the screen the user went on to.
    bool popIfOnTop(bool animated = true);
    // The nearest tab bar controller above this screen, or null.
    TabBarController *tabBarController() const;
    ViewController *parentViewController() const { return parent_; }
    void setParentViewController(ViewController *parent) { parent_ = parent; }

    // Whether the screen reports page views to the usage-statistics client.
    bool reportsPageViews() const { return reportsPageViews_; }
    void setReportsPageViews(bool reports) { reportsPageViews_ = reports; }

    // Containers call these; they run the lifecycle hooks below and report
    // page views, and containers forward them to their visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return visible_; }

    template <class T>
    std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

signals:
    void titleChanged(const QString &title);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Takes a contained screen's view out of our widget tree and forgets
    // being its parent, for a screen that may outlive its container.
    void detachChild(ViewController *child);

    // Drops the loaded view (memory warnings); the next view() loads it again.
    void releaseView();

    // Containers forward appearance to the children they show.
    virtual void forwardAppearance(bool /*appearing*/, bool /*animated*/, bool /*begin*/) {}

private:
    QPointer<QWidget> view_;
    QString title_;
    QString pageViewName_; // of the page view begun last
    NavigationItem navigationItem_;
    ViewController *parent_ = nullptr;
    bool hidesBottomBarWhenPushed_ = false;
    bool reportsPageViews_ = true;
    bool visible_ = false;
    bool appearing_ = false;
    bool transitionAnimated_ = false;
    bool inTransition_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

} // namespace platform
