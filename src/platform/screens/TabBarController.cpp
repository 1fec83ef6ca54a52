/*
 * Shows one of several navigation stacks at a time with a bar of image buttons. A tap runs from
 * the button through tabTapped to TabBarController::setSelectedIndex, which marks the button
 * through TabBar::setSelectedIndex and swaps the stack views; the bar's method emits nothing, so
 * the calls do not loop. The selected index and the hidden flag can be set before the view loads,
 * and viewDidLoad applies them. layout decides where the bar and the selected stack lie, except
 * that a running slide owns the bar's position.
 */
#include "platform/screens/TabBarController.h"

#include "platform/core/Images.h"

#include <QEvent>
#include <QPainter>

namespace platform {

int TabBarController::slideDurationMs = 300;

// ---- TabBarButton ----

TabBarButton::TabBarButton(const TabImageSet &images, QWidget *parent) : QAbstractButton(parent), names_(images)
{
    setObjectName(images.value(TabImageKey::Default));
    setCursor(Qt::PointingHandCursor);
}

void TabBarButton::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QString TabBarButton::currentImageName() const
{
    // A press wins over selection, so a selected tab also shows its highlighted image while held
    // down.
    if (isDown())
        return names_.value(TabImageKey::Highlighted);
    return names_.value(selected_ ? TabImageKey::Selected : TabImageKey::Default);
}

void TabBarButton::paintEvent(QPaintEvent *)
{
    const QPixmap image = Images::named(currentImageName());
    if (image.isNull())
        return;
    // The image keeps its own size, centred; a larger one is scaled to fit.
    QSize size = image.size();
    // An image of 100 by 50 in a button of 80 by 49 becomes 80 by 40.
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, image);
}

// ---- TabBar ----

TabBar::TabBar(QWidget *parent) : QWidget(parent)
{}

void TabBar::setItems(const QList<TabImageSet> &items)
{
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new TabBarButton(items[i], this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit tabTapped(i); });
        button->show();
        buttons_.append(button);
    }
    const int keep = selected_;
    selected_ = -1;
    // Keeps the old choice as far as it still fits: with index 3 selected, two new items give 1.
    setSelectedIndex(qBound(0, keep, int(buttons_.size()) - 1));
    layoutButtons();
}

void TabBar::setSelectedIndex(int index)
{
    if (index < 0 || index >= buttons_.size())
        return;
    selected_ = index;
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(i == index);
}

void TabBar::setTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void TabBar::setBackgroundImage(const QPixmap &image)
{
    background_ = image;
    update();
}

void TabBar::resizeEvent(QResizeEvent *)
{
    layoutButtons();
}

void TabBar::layoutButtons()
{
    // The width is shared equally; rounding the edges keeps the buttons
    // touching when the width does not divide evenly.
    const int n = int(buttons_.size());
    for (int i = 0; i < n; ++i) {
        // With three buttons in 320 points the edges are 0, 107, 213 and 320, so the widths are
        // 107, 106 and 107.
        const int left = qRound(double(width()) * i / n);
        const int right = qRound(double(width()) * (i + 1) / n);
        buttons_[i]->setGeometry(left, 0, right - left, height());
    }
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A transparent bar without an image paints nothing, which lets the stack below show through.
    if (!transparent_ && background_.isNull())
        p.fillRect(rect(), QColor(247, 247, 247));
    if (!background_.isNull())
        p.drawPixmap(rect(), background_);
}

// ---- TabBarController ----

TabBarController::TabBarController(QList<StackPtr> stacks, QList<TabImageSet> images)
    : stacks_(std::move(stacks)), images_(std::move(images))
{
    setReportsPageViews(false);
    for (const StackPtr &stack : stacks_)
        stack->setParentViewController(this);
}

TabBarController::~TabBarController()
{
    // The stacks may outlive us; take their views out of our tree first.
    for (const StackPtr &stack : stacks_)
        detachChild(stack.get());
}

NavigationController *TabBarController::selectedViewController() const
{
    return selected_ >= 0 && selected_ < stacks_.size() ? stacks_[selected_].get() : nullptr;
}

TabBar *TabBarController::tabBar()
{
    view();
    return bar_;
}

void TabBarController::viewDidLoad()
{
    bar_ = new TabBar(view());
    // Cut to the number of stacks, so that no button lacks a stack to select.
    bar_->setItems(images_.mid(0, stacks_.size()));
    connect(bar_, &TabBar::tabTapped, this, &TabBarController::setSelectedIndex);
    view()->installEventFilter(this);
    // Only the selected stack's view is attached here; setSelectedIndex attaches another when its
    // tab is chosen.
    if (NavigationController *stack = selectedViewController()) {
        stack->view()->setParent(view());
        stack->view()->show();
    }
    bar_->setSelectedIndex(selected_);
    bar_->raise();
    layout();
}

bool TabBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layout();
    return false;
}

QPoint TabBarController::barPosition(bool hidden) const
{
    const int h = bar_->parentWidget()->height();
    return QPoint(0, hidden ? h : h - TabBar::barHeight);
}

void TabBarController::layout()
{
    if (!bar_)
        return;
    const QSize size = view()->size();
    const bool sliding = slide_ && slide_->state() == QAbstractAnimation::Running;
    bar_->resize(size.width(), TabBar::barHeight);
    // While a slide runs, the bar only gets its new width; moving or hiding it here would fight
    // the animation, whose finished handler calls layout again.
    if (!sliding) {
        bar_->move(barPosition(hidden_));
        bar_->setVisible(!hidden_);
    }
    // Under a transparent bar the stacks take the whole height.
    const int covered = (bar_->isTransparent() || hidden_) ? 0 : TabBar::barHeight;
    if (NavigationController *stack = selectedViewController())
        stack->view()->setGeometry(0, 0, size.width(), size.height() - covered);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= stacks_.size() || index == selected_)
        return;
    NavigationController *from = selectedViewController();
    selected_ = index;
    if (!bar_)
        return;
    NavigationController *to = selectedViewController();
    bar_->setSelectedIndex(index);
    const bool onScreen = isVisible();
    if (onScreen) {
        from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    // setParent puts a newly added view on top of its siblings, hence the raise of the bar further
    // down. layout runs before show, so the view has its size when it appears.
    to->view()->setParent(view());
    layout();
    to->view()->show();
    bar_->raise();
    if (from->isViewLoaded())
        from->view()->hide();
    if (onScreen) {
        from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

void TabBarController::hidesTabBar(bool hide, bool animated)
{
    if (hidden_ == hide)
        return;
    hidden_ = hide;
    if (!bar_)
        return;
    // A slide stopped midway leaves the bar where it is, and the next one starts from that
    // position, so turning back does not jump.
    if (slide_)
        slide_->stop();
    if (!animated || slideDurationMs <= 0) {
        layout();
        return;
    }
    // layout hid the bar when it was last put away, so it must be visible again before it slides
    // in.
    bar_->show();
    bar_->raise();
    slide_ = new QPropertyAnimation(bar_, "pos", this);
    slide_->setDuration(slideDurationMs);
    slide_->setStartValue(bar_->pos());
    slide_->setEndValue(barPosition(hide));
    // Hides a bar that has slid out and gives the stack its new height, which hidesTabBar leaves
    // unchanged until the slide ends.
    connect(slide_, &QAbstractAnimation::finished, this, [this] { layout(); });
    slide_->start(QAbstractAnimation::DeleteWhenStopped);
}

void TabBarController::forwardAppearance(bool appearing, bool animated, bool begin)
{
    // Stacks that are not selected hear nothing here; they get their own calls when
    // setSelectedIndex brings them in.
    NavigationController *stack = selectedViewController();
    if (!stack)
        return;
    begin ? stack->beginAppearanceTransition(appearing, animated) : stack->endAppearanceTransition();
}

} // namespace platform
