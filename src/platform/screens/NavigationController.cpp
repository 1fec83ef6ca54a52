/*
 * Draws a navigation bar above a stack of screens and moves between them. A push or pop changes
 * stack_ first and then calls transition, which places the incoming view, refills the bar from the
 * new top, runs or skips the slide, and lastly hides the outgoing view and releases the popped
 * screens. The bar and content_ exist only once viewDidLoad has run; until then the stack can
 * still change, and viewDidLoad shows whatever is on top by that time.
 */
#include "platform/screens/NavigationController.h"

#include "platform/core/Device.h"
#include "platform/core/TextCut.h"

#include <QEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

namespace platform {

int NavigationController::transitionDurationMs = 350;

// ---- NavigationBar ----

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent), title_(new QLabel(this))
{
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPixelSize(18);
    f.setBold(true);
    title_->setFont(f);
    // White titles by default, as the phone draws them on the dark bars
    // before system 7 too.
    setTitleColor(Qt::white);
}

int NavigationBar::totalHeight()
{
    return Device::current().isSystem7OrLater() ? 20 + barHeight() : barHeight();
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    background_ = image;
    update();
}

void NavigationBar::setTitleColor(const QColor &color)
{
    QPalette p = title_->palette();
    p.setColor(QPalette::WindowText, color);
    title_->setPalette(p);
}

void NavigationBar::show(const QString &title, const NavigationItem &item, QWidget *backButton)
{
    // Hidden first, since a widget that the new item uses again is shown once more by layoutItems,
    // while one that it drops must not linger on the bar.
    for (const BarButtonItem &old : item_.leftItems + item_.rightItems)
        if (old.widget)
            old.widget->hide();
    // The old button may be the one whose click is being handled: its pop comes here through
    // transition and refreshNavigationBar, so deleting it at once would destroy the sender inside
    // its own signal.
    if (backButton_ && backButton_ != backButton) {
        backButton_->hide(); // gone at once, deleted when the event loop next runs
        backButton_->deleteLater();
    }
    // A title may come from the server: the bar keeps what its middle, of
    // the screen's width less the buttons' room, could show.
    title_->setText(cutToFrame(title, title_->font(), QSize(std::max(1, Device::current().screenWidth - 120), 44)));
    item_ = item;
    backButton_ = backButton;
    layoutItems();
}

void NavigationBar::resizeEvent(QResizeEvent *)
{
    layoutItems();
}

void NavigationBar::layoutItems()
{
    // The title and items sit in the bottom 44 points: a bar 64 high gives a top of 20, below the
    // status bar.
    const int top = height() - barHeight();
    title_->setGeometry(60, top, width() - 120, barHeight());

    auto place = [&](QWidget *w, int x) {
        w->setParent(this);
        w->adjustSize();
        const QSize s = w->size();
        w->move(x, top + (barHeight() - s.height()) / 2);
        w->show();
        w->raise();
    };

    // The phone platform keeps a 5-point margin at each edge.
    int x = 5;
    QList<BarButtonItem> left = item_.leftItems;
    if (left.isEmpty() && backButton_)
        left.append(BarButtonItem::custom(backButton_));
    for (const BarButtonItem &it : left) {
        // An entry without a widget is a space, which may be negative to pull the next widget
        // towards the edge. From x = 5 a space of -10 gives -5, which is clamped to 0, so the next
        // widget still starts inside the bar.
        if (!it.widget) {
            x += it.space;
            continue;
        }
        place(it.widget, qMax(0, x));
        x = qMax(0, x) + it.widget->width();
    }
    int right = width() - 5;
    for (const BarButtonItem &it : item_.rightItems) {
        if (!it.widget) {
            right -= it.space;
            continue;
        }
        // Mirrors the left side, from the right edge inwards: in a bar 320 wide, right starts at
        // 315, a space of -10 makes it 325 and the clamp brings it back to 320.
        right = qMin(width(), right);
        place(it.widget, right - it.widget->sizeHint().width());
        right -= it.widget->width();
    }
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (background_.isNull())
        p.fillRect(rect(), QColor(247, 247, 247));
    else
        p.drawPixmap(rect(), background_);
}

// ---- NavigationController ----

NavigationController::NavigationController(ViewControllerPtr root)
{
    setReportsPageViews(false);
    if (root) {
        root->setParentViewController(this);
        stack_.append(std::move(root));
    }
}

NavigationController::~NavigationController()
{
    // Screens may outlive the stack; take their views out of our tree first.
    for (const ViewControllerPtr &screen : stack_)
        detachChild(screen.get());
}

void NavigationController::viewDidLoad()
{
    bar_ = new NavigationBar(view());
    content_ = new QWidget(view());
    bar_->raise();
    view()->installEventFilter(this);
    layout();
    if (ViewController *top = topViewController()) {
        top->view()->setParent(content_);
        top->view()->setGeometry(QRect(QPoint(0, 0), content_->size()));
        top->view()->show();
        refreshNavigationBar();
    }
}

NavigationBar *NavigationController::navigationBar()
{
    view();
    return bar_;
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layout();
    return false;
}

void NavigationController::layout()
{
    if (!bar_)
        return;
    const QSize size = view()->size();
    bar_->setGeometry(0, 0, size.width(), NavigationBar::totalHeight());
    bar_->setVisible(!barHidden_);
    const int top = barHidden_ ? 0 : NavigationBar::totalHeight();
    content_->setGeometry(0, top, size.width(), size.height() - top);
    // A top screen whose view is not loaded is left alone; viewDidLoad or transition gives it its
    // size later.
    if (ViewController *t = topViewController())
        if (t->isViewLoaded())
            t->view()->setGeometry(QRect(QPoint(0, 0), content_->size()));
}

ViewController *NavigationController::topViewController() const
{
    return stack_.isEmpty() ? nullptr : stack_.last().get();
}

bool NavigationController::contains(const ViewController *screen) const
{
    for (const ViewControllerPtr &s : stack_)
        if (s.get() == screen)
            return true;
    return false;
}

QString NavigationController::title() const
{
    if (!ViewController::title().isEmpty())
        return ViewController::title();
    ViewController *top = topViewController();
    return top ? top->title() : QString();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/)
{
    if (barHidden_ == hidden)
        return;
    barHidden_ = hidden;
    layout();
}

// Needs bar_, whose title colour it copies at this moment; a later setTitleColor reaches the
// button only when refreshNavigationBar makes a new one. The button has no parent until the bar's
// layoutItems adopts it.
QWidget *NavigationController::makeBackButton()
{
    auto *button = new QPushButton(QStringLiteral("返回"));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("color: %1; border: none; font-size: 16px;").arg(bar_->titleColor().name()));
    connect(button, &QPushButton::clicked, this, [this] { popViewControllerAnimated(true); });
    return button;
}

void NavigationController::refreshNavigationBar()
{
    if (!bar_)
        return;
    ViewController *top = topViewController();
    if (!top)
        return;
    QWidget *back = nullptr;
    if (stack_.size() > 1 && top->navigationItem().leftItems.isEmpty() && !top->navigationItem().hidesBackButton)
        back = makeBackButton();
    bar_->show(top->title(), top->navigationItem(), back);
}

void NavigationController::pushViewController(ViewControllerPtr screen, bool animated)
{
    if (!screen || contains(screen.get()))
        return;
    ViewControllerPtr from = stack_.isEmpty() ? nullptr : stack_.last();
    screen->setParentViewController(this);
    stack_.append(screen);
    transition(from, screen, true, animated, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    ViewControllerPtr popped = stack_.takeLast();
    transition(popped, stack_.last(), false, animated, {popped});
    return popped;
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return;
    popToViewController(stack_.first().get(), animated);
}

void NavigationController::popToViewController(ViewController *screen, bool animated)
{
    int index = -1;
    for (int i = 0; i < stack_.size(); ++i)
        if (stack_[i].get() == screen)
            index = i;
    if (index < 0 || index == stack_.size() - 1)
        return;
    ViewControllerPtr from = stack_.last();
    // With A, B, C, D and a pop to B, index is 1: C and D are released, A and B stay, and only D,
    // the old top, slides away.
    QList<ViewControllerPtr> released = stack_.mid(index + 1);
    stack_ = stack_.mid(0, index + 1);
    transition(from, stack_.last(), false, animated, released);
}

// from is null when the first screen is pushed onto an empty stack; released lists the screens
// that lose this parent. stack_ must already hold its new content, because refreshNavigationBar
// reads the top from it.
void NavigationController::transition(ViewControllerPtr from, ViewControllerPtr to, bool push, bool animated,
                                      QList<ViewControllerPtr> released)
{
    if (!isViewLoaded()) {
        for (const ViewControllerPtr &r : released)
            r->setParentViewController(nullptr);
        return;
    }
    const bool onScreen = isVisible();
    animated = animated && onScreen && transitionDurationMs > 0;
    if (delegate_)
        delegate_->navigationControllerWillShow(this, to.get(), animated);

    QWidget *toView = to->view();
    toView->setParent(content_);
    toView->setGeometry(QRect(QPoint(0, 0), content_->size()));
    // The begin calls come before the new view is shown, and the matching end calls come in
    // finish. onScreen is read once and captured, so that each begin gets its end even if
    // visibility changes during the slide.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    toView->show();
    toView->raise();
    refreshNavigationBar();

    // Runs at once or when the slide ends. The captured pointers keep both screens and the
    // released ones alive until then, even if the caller drops a popped screen.
    auto finish = [this, from, to, released, onScreen]() {
        if (from && from->isViewLoaded() && from != to) {
            QWidget *old = from->view();
            // The keyboard leaves with its screen: hiding a focused view
            // would hand the focus on to a field of the next screen.
            QWidget *focused = old->window()->focusWidget();
            if (focused && old->isAncestorOf(focused))
                old->window()->setFocus(Qt::OtherFocusReason);
            old->hide();
        }
        if (onScreen) {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        // Qt deletes child widgets with their parent, so a released view must leave content_
        // before its screen goes its own way.
        for (const ViewControllerPtr &r : released) {
            if (r->isViewLoaded())
                r->view()->setParent(nullptr);
            r->setParentViewController(nullptr);
        }
    };

    if (!animated || !from) {
        finish();
        return;
    }
    const int w = content_->width();
    auto *group = new QParallelAnimationGroup(this);
    auto slide = [&](QWidget *v, QPoint a, QPoint b) {
        auto *anim = new QPropertyAnimation(v, "pos", group);
        anim->setDuration(transitionDurationMs);
        anim->setStartValue(a);
        anim->setEndValue(b);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        group->addAnimation(anim);
    };
    // At a width of 320, a push brings the new view from 320 to 0 while the old one drifts to
    // -106, a third of the width.
    if (push) {
        slide(toView, QPoint(w, 0), QPoint(0, 0));
        slide(from->view(), QPoint(0, 0), QPoint(-w / 3, 0));
    } else {
        // The incoming view was raised above; a pop needs the outgoing one on top, as it slides
        // off and uncovers the other.
        from->view()->raise();
        slide(from->view(), QPoint(0, 0), QPoint(w, 0));
        slide(toView, QPoint(-w / 3, 0), QPoint(0, 0));
    }
    connect(group, &QAbstractAnimation::finished, this, [finish, from] {
        // Undoes the offset the slide left, so that the view is at the origin if it is shown
        // again.
        if (from && from->isViewLoaded())
            from->view()->move(0, 0);
        finish();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::forwardAppearance(bool appearing, bool animated, bool begin)
{
    ViewController *top = topViewController();
    if (!top)
        return;
    if (begin) {
        // The delegate hears only of appearing, and before the screen does, as in transition.
        if (appearing && delegate_)
            delegate_->navigationControllerWillShow(this, top, animated);
        top->beginAppearanceTransition(appearing, animated);
    } else {
        top->endAppearanceTransition();
    }
}

} // namespace platform
