/*
 * Runs a screen's life: the root widget is built on first use, and a container drives appearance
 * through a begin and end pair that calls the will and did hooks. visible_ holds the settled
 * state, while inTransition_ and appearing_ describe a change under way. Following the parent
 * pointers upwards finds the surrounding stack or tab bar controller. Ending a transition can also
 * open or close a page view in the statistics client.
 */
#include "platform/screens/ViewController.h"

#include "platform/core/Device.h"
#include "platform/core/StatsClient.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // The view may sit in a container's widget tree; it belongs to us.
    delete view_.data();
}

QWidget *ViewController::view()
{
    // view_ is a QPointer, so it reads null once the widget has been deleted, and the next call
    // builds and loads a new one.
    if (!view_) {
        view_ = new QWidget;
        const Device &d = Device::current();
        view_->resize(d.screenWidth, d.isSystem7OrLater() ? d.screenHeight : d.screenHeight - 20);
        view_->setObjectName(metaObject()->className());
        // view_ is set before this hook runs, so viewDidLoad can call view() without building a
        // second widget.
        viewDidLoad();
    }
    return view_;
}

void ViewController::detachChild(ViewController *child)
{
    if (child->isViewLoaded())
        child->view()->setParent(nullptr);
    // The child may already belong to another container, whose link must stay.
    if (child->parentViewController() == this)
        child->setParentViewController(nullptr);
}

void ViewController::releaseView()
{
    delete view_.data();
}

void ViewController::setTitle(const QString &title)
{
    title_ = title;
    emit titleChanged(title);
    updateNavigationItem();
}

void ViewController::updateNavigationItem()
{
    if (NavigationController *nav = navigationController())
        if (nav->topViewController() == this)
            nav->refreshNavigationBar();
}

bool ViewController::popIfOnTop(bool animated)
{
    NavigationController *nav = navigationController();
    if (!nav || nav->topViewController() != this)
        return false;
    nav->popViewControllerAnimated(animated);
    return true;
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = parent_; p; p = p->parent_)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = parent_; p; p = p->parent_)
        if (auto *tabs = qobject_cast<TabBarController *>(p))
            return tabs;
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // A begin in the opposite direction during a transition passes both tests, and the one end
    // that follows settles on the latest direction.
    if (inTransition_ && appearing_ == appearing)
        return;
    if (!inTransition_ && visible_ == appearing)
        return;
    inTransition_ = true;
    appearing_ = appearing;
    transitionAnimated_ = animated;
    // Loading here makes viewDidLoad run before viewWillAppear.
    if (appearing)
        view();
    appearing ? viewWillAppear(animated) : viewWillDisappear(animated);
    forwardAppearance(appearing, animated, true);
}

void ViewController::endAppearanceTransition()
{
    if (!inTransition_)
        return;
    inTransition_ = false;
    visible_ = appearing_;
    // Copied because a hook below may begin a new transition, which overwrites the member.
    const bool animated = transitionAnimated_;
    if (visible_) {
        viewDidAppear(animated);
        forwardAppearance(true, animated, false);
    } else {
        viewDidDisappear(animated);
        forwardAppearance(false, animated, false);
    }
    if (reportsPageViews_ && !qobject_cast<NavigationController *>(this)) {
        // Page views are named by the title of the screen's stack.
        // The end carries the begin's name: by then the stack may show
        // another screen's title, or the screen has left it.
        if (visible_) {
            NavigationController *nav = navigationController();
            pageViewName_ = nav ? nav->title() : title_;
            StatsClient::instance().beginLogPageView(pageViewName_);
        } else {
            StatsClient::instance().endLogPageView(pageViewName_);
        }
    }
}

} // namespace platform
