/*
 * Shifts a content widget behind a fixed viewport; drags, flicks, bounces, page snaps and wheel
 * steps go through applyOffset, which moves the content and then informs subclass, signal and
 * delegate. DragRouter, an application event filter, collects the scroll views under a press and
 * drives the one that claims the drag through beginDrag, dragTo and endDrag. After the release a
 * timed motion may take over, either an ease to a fixed target or a decaying coast, advanced by
 * tick and reported by finishMotion. One motion runs at a time, and a new drag or motion stops it
 * first. Callbacks may delete the view, hence the QPointer guards.
 */
#include "platform/views/ScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace platform {

// The constructor copies these three defaults, so a change reaches only views created afterwards.
int ScrollView::defaultAnimatedScrollMs = 300;
int ScrollView::defaultBounceMs = 400;
int ScrollView::defaultDecelerationMs = 325;

namespace {
// Ticks compute positions from elapsed time, so a late tick costs smoothness, not distance or
// duration.
constexpr int kFrameMs = 16;
constexpr qreal kRubberBand = 0.5;        // content follows half the finger past an edge
constexpr qreal kMinFlickSpeed = 0.05;    // points per ms; slower releases do not coast
constexpr qreal kStopSpeed = 0.01;        // a coasting view stops below this speed
constexpr qreal kPageFlickSpeed = 0.2;    // a faster release turns the page
constexpr qint64 kVelocityWindowMs = 100; // moves older than this do not count for the flick
constexpr qreal kWheelStep = 40;          // points per wheel notch
} // namespace

// Watches the mouse for all scroll views: a press goes to its widget as usual;
// once the pointer moves past the slop, the innermost scroll view that can
// scroll in that direction takes the drag and the press is cancelled.
class DragRouter : public QObject {
public:
    static void ensureInstalled()
    {
        // The application owns the router. When it goes, the QPointer turns null, and a later
        // application gets a new router.
        static QPointer<DragRouter> router;
        if (!router && qApp) {
            router = new DragRouter(qApp);
            qApp->installEventFilter(router);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: return press(watched, static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove: return move(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease: return release(static_cast<QMouseEvent *>(event));
        default: return false;
        }
    }

private:
    explicit DragRouter(QObject *parent) : QObject(parent) {}

    // Starts a gesture by collecting the enabled scroll views from the pressed widget up to its
    // window, innermost first. Returning true keeps the press from its widget.
    bool press(QObject *watched, QMouseEvent *e)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only events from the window system count. The artificial release from cancelPress goes
        // through sendEvent, is not spontaneous and therefore cannot end the gesture here.
        if (!widget || !e->spontaneous() || e->button() != Qt::LeftButton)
            return false;
        // Qt hands an ignored press on to the parents; those copies are the same press.
        if (active_ && e->timestamp() == pressTime_ && e->globalPosition() == pressPos_)
            return swallowed_;
        reset();
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            auto *sv = qobject_cast<ScrollView *>(w);
            if (sv && sv->isEnabled() && sv->isScrollEnabled())
                chain_.append(sv);
            // A dialog can have a parent widget in another window; scroll views beyond its own
            // window take no part.
            if (w->isWindow())
                break;
        }
        if (chain_.isEmpty())
            return false;
        active_ = true;
        target_ = widget;
        pressPos_ = e->globalPosition();
        pressTime_ = e->timestamp();
        // A touch on a moving view stops it and is not a tap on its content.
        for (const auto &sv : chain_) {
            if (sv && sv->isMoving()) {
                sv->stopMotion();
                stopped_.append(sv);
                swallowed_ = true;
            }
        }
        return swallowed_;
    }

    // Until a view claims the gesture, each move is measured against the press position; after
    // that, moves go to the owner and reach no widget.
    bool move(QMouseEvent *e)
    {
        if (!active_ || !e->spontaneous() || !(e->buttons() & Qt::LeftButton))
            return false;
        if (claimed_) {
            if (owner_)
                owner_->dragTo(e->globalPosition(), e->timestamp());
            return true;
        }
        const QPointF delta = e->globalPosition() - pressPos_;
        // Both axes must stay below the slop to wait: a delta of (5, 7) is still a tap, (8, 3) is
        // a horizontal drag. Equal distances such as (9, 9) count as vertical.
        if (qAbs(delta.x()) < kSlop && qAbs(delta.y()) < kSlop)
            return swallowed_;
        const bool horizontal = qAbs(delta.x()) > qAbs(delta.y());
        ScrollView *owner = nullptr;
        for (const auto &sv : chain_) {
            if (sv && (horizontal ? sv->canScrollHorizontally() : sv->canScrollVertically())) {
                owner = sv;
                break;
            }
        }
        if (!owner) {
            // A swallowed press keeps the gesture active although no view wants the drag, so that
            // its release is swallowed too and the stopped views still settle.
            if (!swallowed_)
                reset(); // not a drag any scroll view wants: the child keeps the press
            return swallowed_;
        }
        // A swallowed press never reached the target, so there is nothing to cancel.
        if (!swallowed_ && target_)
            cancelPress(target_);
        claimed_ = true;
        owner_ = owner;
        owner->beginDrag(e->globalPosition(), e->timestamp());
        return true;
    }

    bool release(QMouseEvent *e)
    {
        if (!active_ || !e->spontaneous() || e->button() != Qt::LeftButton)
            return false;
        const bool consumed = claimed_ || swallowed_;
        const QPointer<ScrollView> owner = owner_;
        const auto stopped = stopped_;
        const bool claimed = claimed_;
        // State is copied and cleared before the calls below, because they run delegate code that
        // must not meet a half-finished gesture.
        reset();
        if (claimed) {
            if (owner)
                owner->endDrag(e->globalPosition(), e->timestamp());
        } else {
            // No drag followed the press that stopped these views, so they may rest past an edge
            // or between pages; settle brings them back.
            for (const auto &sv : stopped)
                if (sv)
                    sv->settle();
        }
        return consumed;
    }

    // A release far outside the widget: buttons and tap targets then give up
    // their press without acting on it.
    static void cancelPress(QWidget *target)
    {
        const QPointF outside(-100000, -100000);
        QMouseEvent cancel(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &cancel);
    }

    void reset()
    {
        active_ = claimed_ = swallowed_ = false;
        chain_.clear();
        stopped_.clear();
        target_ = nullptr;
        owner_ = nullptr;
    }

    static constexpr qreal kSlop = 8;
    bool active_ = false;
    bool claimed_ = false;
    bool swallowed_ = false;
    QList<QPointer<ScrollView>> chain_;
    QList<QPointer<ScrollView>> stopped_;
    QPointer<QWidget> target_;
    QPointer<ScrollView> owner_;
    QPointF pressPos_;
    quint64 pressTime_ = 0;
};

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent), content_(new QWidget(this)), animatedScrollMs_(defaultAnimatedScrollMs),
      bounceMs_(defaultBounceMs), decelerationMs_(defaultDecelerationMs)
{
    DragRouter::ensureInstalled();
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &ScrollView::tick);
    // Gives the content its first geometry, before any size or offset is set.
    updateContentGeometry();
}

ScrollView::~ScrollView() = default;

// Negative dimensions become 0. Only the upper end of the range is enforced here: in a view 400
// high, content shrinking from 1000 to 700 moves an offset of 600 to 300.
void ScrollView::setContentSize(const QSize &size)
{
    contentSize_ = size.expandedTo(QSize(0, 0));
    updateContentGeometry();
    // Content that shrank below a resting view pulls the view back in.
    if (!dragging_ && !isMoving()) {
        const QPointF max = maximumOffset();
        const QPointF o(qMin(offset_.x(), qMax(max.x(), minimumOffset().x())),
                        qMin(offset_.y(), qMax(max.y(), minimumOffset().y())));
        if (o != offset_) {
            // applyOffset lays the content out itself, hence the return; the call at the end
            // serves the case where the offset stays.
            applyOffset(o);
            return;
        }
    }
    layoutContent();
}

// The offset is taken as given, without clamping to the resting range. During a drag the next
// dragTo replaces it, since that computes from the drag's own start offset.
void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // Asking for the current offset halts a running motion but sends no end callback, even with
    // animated set.
    if (offset == offset_) {
        if (!dragging_)
            stopMotion();
        return;
    }
    if (animated)
        easeTo(offset, animatedScrollMs_, MotionEnd::ScrollingAnimation);
    else {
        stopMotion();
        applyOffset(offset);
    }
}

// Handles each axis on its own and leaves it alone if the rectangle already fits. In a view 400
// high at offset 0, a rectangle with top 500 and height 50 gives 500 + 50 - 400 = 150.
void ScrollView::scrollRectToVisible(const QRect &rect, bool animated)
{
    QPointF o = offset_;
    if (rect.left() < o.x())
        o.setX(rect.left());
    else if (rect.left() + rect.width() > o.x() + width())
        o.setX(rect.left() + rect.width() - width());
    if (rect.top() < o.y())
        o.setY(rect.top());
    else if (rect.top() + rect.height() > o.y() + height())
        o.setY(rect.top() + rect.height() - height());
    setContentOffset(clamped(o), animated);
}

void ScrollView::setContentInset(const QMargins &inset, bool animated)
{
    inset_ = inset;
    // While dragging, the next dragTo and endDrag read the new insets anyway.
    if (dragging_)
        return;
    if (motion_ == Motion::Ease && motionEnd_ == MotionEnd::Decelerating) {
        // A bounce under way heads for the new resting place.
        easeTo(clamped(easeTo_), bounceMs_, MotionEnd::Decelerating);
        return;
    }
    if (motion_ != Motion::None)
        return; // a coasting view bounces at the new edges by itself
    const QPointF c = clamped(offset_);
    if (c != offset_) {
        // MotionEnd::None keeps this correction silent: the delegate sees scrolling but no end
        // callback.
        if (animated)
            easeTo(c, bounceMs_, MotionEnd::None);
        else
            applyOffset(c);
    }
}

// Insets extend the range below zero: a top inset of 60 allows resting at -60.
QPointF ScrollView::minimumOffset() const
{
    return QPointF(-inset_.left(), -inset_.top());
}

// Content 1000 high with a bottom inset of 20 in a view 400 high gives 620. Short content would
// give less than the minimum, so qMax raises it; qBound relies on minimum not exceeding maximum.
QPointF ScrollView::maximumOffset() const
{
    const QPointF min = minimumOffset();
    return QPointF(qMax(min.x(), qreal(contentSize_.width() + inset_.right() - width())),
                   qMax(min.y(), qreal(contentSize_.height() + inset_.bottom() - height())));
}

// Compares the content plus insets with the viewport, so an inset alone can make fitting content
// scrollable.
bool ScrollView::canScrollHorizontally() const
{
    return scrollEnabled_ &&
        (alwaysBounceHorizontal_ || contentSize_.width() + inset_.left() + inset_.right() > width());
}

bool ScrollView::canScrollVertically() const
{
    return scrollEnabled_ &&
        (alwaysBounceVertical_ || contentSize_.height() + inset_.top() + inset_.bottom() > height());
}

QPointF ScrollView::clamped(const QPointF &offset) const
{
    const QPointF min = minimumOffset(), max = maximumOffset();
    return QPointF(qBound(min.x(), offset.x(), max.x()), qBound(min.y(), offset.y(), max.y()));
}

// Turns the raw finger offset into the shown one. With a maximum of 600, a raw 700 shows as 650,
// or as 600 when bouncing is off. An axis that cannot scroll keeps its present offset.
QPointF ScrollView::rubberBanded(const QPointF &offset) const
{
    const QPointF min = minimumOffset(), max = maximumOffset();
    auto band = [this](qreal v, qreal lo, qreal hi) {
        if (!bounces_)
            return qBound(lo, v, hi);
        if (v < lo)
            return lo - (lo - v) * kRubberBand;
        if (v > hi)
            return hi + (v - hi) * kRubberBand;
        return v;
    };
    return QPointF(canScrollHorizontally() ? band(offset.x(), min.x(), max.x()) : offset_.x(),
                   canScrollVertically() ? band(offset.y(), min.y(), max.y()) : offset_.y());
}

// Picks the page to rest on. With pages 300 wide and a drag from 300 to 350, the position is page
// 1.17: a release at 0.3 goes up to page 2, offset 600, while a slow one rounds back to page 1.
// The final clamp can end short of a page boundary when the content does.
QPointF ScrollView::pageTarget(const QPointF &velocity, const QPointF &start) const
{
    auto axis = [](qreal off, qreal from, qreal size, qreal v) {
        if (size <= 0)
            return off;
        const qreal cur = off / size;
        qreal page = std::round(cur);
        if (v > kPageFlickSpeed)
            page = std::ceil(cur);
        else if (v < -kPageFlickSpeed)
            page = std::floor(cur);
        const qreal startPage = std::round(from / size); // one page per swipe
        // A drag across several pages still ends at most one page from where it began.
        page = qBound(startPage - 1, page, startPage + 1);
        return page * size;
    };
    return clamped(QPointF(axis(offset_.x(), start.x(), width(), velocity.x()),
                           axis(offset_.y(), start.y(), height(), velocity.y())));
}

// Central step for offset changes. The geometry comes first, so layoutContent and listeners find
// the content already moved.
void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == offset_)
        return;
    offset_ = offset;
    updateContentGeometry();
    // A slot connected to the signal may delete this view; the guard keeps the delegate from being
    // called on a dead one.
    QPointer<ScrollView> self(this);
    layoutContent();
    emit contentOffsetChanged(offset_);
    if (self && delegate_)
        delegate_->scrollViewDidScroll(this);
}

// The widget lands on whole pixels while offset_ keeps its fractions, so slow motion is not lost
// to rounding. Content smaller than the viewport is stretched to fill it.
void ScrollView::updateContentGeometry()
{
    content_->setGeometry(-qRound(offset_.x()), -qRound(offset_.y()), qMax(contentSize_.width(), width()),
                          qMax(contentSize_.height(), height()));
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateContentGeometry();
    layoutContent();
}

// Vertical scrolling wins when both axes are possible. A positive delta lowers the offset.
void ScrollView::wheelEvent(QWheelEvent *event)
{
    const bool vertical = canScrollVertically();
    if (!vertical && !canScrollHorizontally()) {
        // An ignored wheel event passes to the parent, which lets an enclosing scroll view use it.
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    // Qt reports 120 angle units per ordinary notch, so one notch becomes 40 points; a device that
    // supplies pixel deltas is followed exactly.
    const QPointF pixels =
        event->pixelDelta().isNull() ? QPointF(angle) / 120.0 * kWheelStep : QPointF(event->pixelDelta());
    // A plain wheel turns a horizontal-only view sideways.
    const qreal delta = vertical ? pixels.y() : (pixels.x() != 0 ? pixels.x() : pixels.y());
    if (delta == 0 || dragging_) {
        event->accept();
        return;
    }
    if (paging_) {
        // Collects fractions of a page between events: two deltas of -20 points add 0.5 each, and
        // the second turns one page. Whatever exceeds a whole step is kept for later.
        wheelPages_ += -delta / kWheelStep;
        const qreal step = std::trunc(wheelPages_);
        if (step != 0) {
            wheelPages_ -= step;
            const qreal size = vertical ? height() : width();
            const qreal page = std::round((vertical ? offset_.y() : offset_.x()) / size) + step;
            const QPointF target =
                clamped(vertical ? QPointF(offset_.x(), page * size) : QPointF(page * size, offset_.y()));
            if (target != offset_)
                easeTo(target, bounceMs_, MotionEnd::Decelerating);
        }
    } else {
        stopMotion();
        applyOffset(clamped(vertical ? offset_ - QPointF(0, delta) : offset_ - QPointF(delta, 0)));
    }
    event->accept();
}

// Takes over from any running motion. The router passes the position where the slop was exceeded,
// not that of the press, so the content does not jump by the slop distance.
void ScrollView::beginDrag(const QPointF &globalPos, quint64 time)
{
    stopMotion();
    dragging_ = true;
    // Start from the finger position that gives the current (maybe banded) offset.
    const QPointF min = minimumOffset(), max = maximumOffset();
    // Inverse of rubberBanded. Shown at 650 with a maximum of 600, the drag must start from a raw
    // 700; starting from 650 would make the content jump to 625 on the first move.
    auto unband = [this](qreal v, qreal lo, qreal hi) {
        if (!bounces_)
            return v;
        if (v < lo)
            return lo - (lo - v) / kRubberBand;
        if (v > hi)
            return hi + (v - hi) / kRubberBand;
        return v;
    };
    dragStartOffset_ = QPointF(unband(offset_.x(), min.x(), max.x()), unband(offset_.y(), min.y(), max.y()));
    dragStartPos_ = globalPos;
    samples_ = {{globalPos, time}};
    if (delegate_)
        delegate_->scrollViewWillBeginDragging(this);
}

// The offset comes from the total distance since beginDrag rather than from single steps, so
// rounding and banding do not accumulate.
void ScrollView::dragTo(const QPointF &globalPos, quint64 time)
{
    if (!dragging_)
        return;
    samples_.append({globalPos, time});
    // Two samples are always kept, since endDrag needs the one before the release to tell whether
    // the finger rested.
    while (samples_.size() > 2 && time - samples_.first().time > quint64(kVelocityWindowMs))
        samples_.removeFirst();
    applyOffset(rubberBanded(dragStartOffset_ - (globalPos - dragStartPos_)));
}

// Applies the last position, derives the release speed, and chooses between page snap, bounce,
// coast and rest.
void ScrollView::endDrag(const QPointF &globalPos, quint64 time)
{
    if (!dragging_)
        return;
    // This also appends the release as the last sample, so the second to last is the latest move.
    dragTo(globalPos, time);
    QPointF velocity;
    if (samples_.size() >= 2) {
        const Sample &first = samples_.first();
        const Sample &beforeLast = samples_[samples_.size() - 2];
        const quint64 span = time - first.time;
        // A finger that rested before lifting does not flick.
        if (span > 0 && time - beforeLast.time <= quint64(kVelocityWindowMs))
            velocity = -(globalPos - first.pos) / qreal(span);
    }
    if (!canScrollHorizontally())
        velocity.setX(0);
    if (!canScrollVertically())
        velocity.setY(0);
    // Cleared before the delegate runs, so that an inset it sets takes effect at once instead of
    // being treated as part of a drag.
    dragging_ = false;
    samples_.clear();

    const bool outOfBounds = clamped(offset_) != offset_;
    const bool coasts =
        !paging_ && decelerationMs_ > 0 && (qAbs(velocity.x()) > kMinFlickSpeed || qAbs(velocity.y()) > kMinFlickSpeed);
    const QPointF target = paging_ ? pageTarget(velocity, dragStartOffset_) : QPointF();
    const bool willDecelerate = paging_ ? target != offset_ : outOfBounds || coasts;

    QPointer<ScrollView> self(this);
    if (delegate_)
        delegate_->scrollViewDidEndDragging(this, willDecelerate);
    // The delegate may have deleted the view or started a motion of its own, which then takes
    // precedence.
    if (!self || dragging_ || isMoving())
        return;
    // The delegate may have changed the insets (a refresh holding the list open).
    if (paging_ && clamped(target) != offset_)
        easeTo(clamped(target), bounceMs_, MotionEnd::Decelerating);
    else if (!paging_ && clamped(offset_) != offset_)
        easeTo(clamped(offset_), bounceMs_, MotionEnd::Decelerating);
    else if (coasts)
        decelerate(velocity);
    else if (willDecelerate && delegate_)
        delegate_->scrollViewDidEndDecelerating(this);
}

// Ends a motion silently; motionEnd_ is lost, so whoever must report it has to read it first.
void ScrollView::stopMotion()
{
    frameTimer_.stop();
    motion_ = Motion::None;
    motionEnd_ = MotionEnd::None;
}

// Without velocity and with the current offset as start, paging simply picks the nearest page.
void ScrollView::settle()
{
    const QPointF target = paging_ ? pageTarget(QPointF(), offset_) : clamped(offset_);
    if (target != offset_)
        easeTo(target, bounceMs_, MotionEnd::Decelerating);
}

// Starts from wherever the view is now, so a motion under way can be redirected without a jump.
void ScrollView::easeTo(const QPointF &target, int ms, MotionEnd end)
{
    stopMotion();
    // With no duration the target is applied and the end reported before returning, so callers get
    // the same callbacks as with an animation. It also keeps tick from dividing by zero.
    if (ms <= 0) {
        QPointer<ScrollView> self(this);
        applyOffset(target);
        if (!self)
            return;
        motionEnd_ = end;
        finishMotion();
        return;
    }
    easeFrom_ = offset_;
    easeTo_ = target;
    easeMs_ = ms;
    motion_ = Motion::Ease;
    motionEnd_ = end;
    clock_.restart();
    frameTimer_.start();
}

// Requires a positive decelerationMs_, which endDrag checks. velocity is in points per ms in
// offset direction.
void ScrollView::decelerate(const QPointF &velocity)
{
    stopMotion();
    velocity_ = velocity;
    motion_ = Motion::Decelerate;
    motionEnd_ = MotionEnd::Decelerating;
    lastTick_ = 0;
    clock_.restart();
    frameTimer_.start();
}

// Advances the running motion by one timer step, using the clock instead of counting frames.
void ScrollView::tick()
{
    const qint64 elapsed = clock_.elapsed();
    if (motion_ == Motion::Ease) {
        const qreal p = qMin<qreal>(1.0, qreal(elapsed) / easeMs_);
        // Fast start, slow finish: halfway through the time, 1 - 0.5^3 = 0.875 of the way is done.
        const qreal eased = 1 - std::pow(1 - p, 3); // ease out
        QPointer<ScrollView> self(this);
        applyOffset(p >= 1 ? easeTo_ : easeFrom_ + (easeTo_ - easeFrom_) * eased);
        if (self && p >= 1)
            finishMotion();
        return;
    }
    if (motion_ != Motion::Decelerate)
        return;
    const qreal dt = qreal(elapsed - lastTick_);
    lastTick_ = elapsed;
    // The clock counts whole milliseconds, so two ticks can read the same time; there is nothing
    // to advance then.
    if (dt <= 0)
        return;
    const QPointF min = minimumOffset(), max = maximumOffset();
    auto step = [&](qreal &off, qreal &v, qreal lo, qreal hi) {
        const bool outside = off < lo || off > hi;
        if (outside && !bounces_) {
            off = qBound(lo, off, hi);
            v = 0;
            return;
        }
        // Past an edge the content brakes hard, then bounces back.
        const qreal tau = outside ? decelerationMs_ / 6.0 : qreal(decelerationMs_);
        const qreal decay = std::exp(-dt / tau);
        // Exact distance under exponential decay, so the frame length does not alter the path. At
        // 1 point per ms and 325 ms, a coast inside the edges approaches 325 points in total.
        off += v * tau * (1 - decay);
        v *= decay;
    };
    qreal x = offset_.x(), y = offset_.y();
    qreal vx = velocity_.x(), vy = velocity_.y();
    step(x, vx, min.x(), max.x());
    step(y, vy, min.y(), max.y());
    velocity_ = QPointF(vx, vy);
    QPointer<ScrollView> self(this);
    applyOffset(QPointF(x, y));
    // A listener may have deleted the view, stopped the coast or begun another motion; the stop
    // test below applies only to this coast.
    if (!self || motion_ != Motion::Decelerate)
        return;
    if (qAbs(vx) < kStopSpeed && qAbs(vy) < kStopSpeed) {
        const QPointF c = clamped(offset_);
        if (c != offset_)
            easeTo(c, bounceMs_, MotionEnd::Decelerating);
        else
            finishMotion();
    }
}

// The end kind is saved before stopMotion clears it. The delegate is called last, with the view
// already at rest, so it may start a new motion or delete the view.
void ScrollView::finishMotion()
{
    const MotionEnd end = motionEnd_;
    stopMotion();
    if (!delegate_)
        return;
    if (end == MotionEnd::Decelerating)
        delegate_->scrollViewDidEndDecelerating(this);
    else if (end == MotionEnd::ScrollingAnimation)
        delegate_->scrollViewDidEndScrollingAnimation(this);
}

} // namespace platform
