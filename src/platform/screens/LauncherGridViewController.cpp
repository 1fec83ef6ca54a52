/*
 * Keeps at most one contained screen stretched over the grid's view. setContentViewController
 * swaps it: the old screen is told that it disappears and is detached, then the new one gets this
 * parent, the grid's rectangle and its own appearance calls. Later appearance changes reach it
 * through forwardAppearance, and the event filter installed in viewDidLoad keeps its size in step.
 */
#include "platform/screens/LauncherGridViewController.h"

#include <QEvent>

namespace platform {

LauncherGridViewController::LauncherGridViewController() = default;

LauncherGridViewController::~LauncherGridViewController()
{
    detachContent();
}

void LauncherGridViewController::viewDidLoad()
{
    appControllers.clear();
    view()->installEventFilter(this);
}

void LauncherGridViewController::detachContent()
{
    if (!content_)
        return;
    detachChild(content_.get());
    content_.reset();
}

void LauncherGridViewController::setContentViewController(ViewControllerPtr screen)
{
    if (screen == content_)
        return;
    const bool onScreen = isVisible();
    // While the grid is not visible no appearance calls are sent here; the screen hears when the
    // grid itself appears.
    if (content_ && onScreen) {
        content_->beginAppearanceTransition(false, false);
        content_->endAppearanceTransition();
    }
    detachContent();
    content_ = std::move(screen);
    if (!content_)
        return;
    content_->setParentViewController(this);
    QWidget *v = content_->view();
    v->setParent(view());
    v->setGeometry(view()->rect());
    v->show();
    if (onScreen) {
        content_->beginAppearanceTransition(true, false);
        content_->endAppearanceTransition();
    }
}

bool LauncherGridViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && content_)
        content_->view()->setGeometry(view()->rect());
    // False lets the view handle the event too.
    return false;
}

void LauncherGridViewController::forwardAppearance(bool appearing, bool animated, bool begin)
{
    if (!content_)
        return;
    begin ? content_->beginAppearanceTransition(appearing, animated) : content_->endAppearanceTransition();
}

} // namespace platform
