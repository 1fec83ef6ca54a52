/*
 * Draws a pull indicator above a scroll view's content and turns a long enough pull into a
 * refresh. Offset changes and resizes lead to sync(), which moves the control with the content's
 * top edge and repaints it from pullDistance(). Releasing past the threshold starts a refresh,
 * which raises the top inset until endRefreshing() puts it back.
 */
#include "platform/views/PullToRefreshControl.h"

#include "platform/views/ScrollView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {
constexpr int kControlHeight = 120;
constexpr int kSpinnerSpokes = 12;
} // namespace

PullToRefreshControl::PullToRefreshControl(ScrollView *scrollView) : QWidget(scrollView), scrollView_(scrollView)
{
    // Drags that start over the control go to the scroll view beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stackUnder(scrollView->contentView());
    scrollView->installEventFilter(this);
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &PullToRefreshControl::sync);
    spinTimer_.setInterval(80);
    connect(&spinTimer_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % kSpinnerSpokes;
        update();
    });
    sync();
}

void PullToRefreshControl::setUpperInset(qreal inset)
{
    upperInset_ = inset;
    // During a refresh the new inset is only stored; endRefreshing() applies it.
    if (!refreshing_)
        setInsetTop(inset, false);
    sync();
}

void PullToRefreshControl::setFadesOnReturn(bool on)
{
    fadesOnReturn_ = on;
    sync();
}

qreal PullToRefreshControl::pullDistance() const
{
    // At rest the offset is minus the inset, giving zero. With an inset of 20, an offset of -90 is
    // a pull of 70, past the threshold of 65.
    return scrollView_ ? -(scrollView_->contentOffset().y() + upperInset_) : 0;
}

void PullToRefreshControl::containingScrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView == scrollView_)
        sync();
}

void PullToRefreshControl::containingScrollViewDidEndDragging(ScrollView *scrollView)
{
    if (scrollView != scrollView_ || refreshing_ || pullDistance() < kThreshold)
        return;
    // The refresh begins before the delegate hears of it, so a delegate that calls endRefreshing()
    // straight away finds one to end.
    beginRefreshing();
    if (delegate_)
        delegate_->pullToRefreshControlDidRefresh(this);
}

void PullToRefreshControl::beginRefreshing()
{
    if (refreshing_)
        return;
    // Set before the inset changes, so a sync() caused by that change already sees the refreshing
    // state.
    refreshing_ = true;
    // The scroll view settles at the raised inset once the finger lifts.
    setInsetTop(upperInset_ + kHoldHeight, false);
    spinTimer_.start();
    sync();
}

void PullToRefreshControl::endRefreshing()
{
    if (!refreshing_)
        return;
    refreshing_ = false;
    spinTimer_.stop();
    setInsetTop(upperInset_, true);
    sync();
}

void PullToRefreshControl::setInsetTop(qreal top, bool animated)
{
    if (!scrollView_)
        return;
    QMargins inset = scrollView_->contentInset();
    inset.setTop(qRound(top));
    scrollView_->setContentInset(inset, animated);
}

void PullToRefreshControl::sync()
{
    if (!scrollView_)
        return;
    // Just above the content's top edge, across the whole scroll view.
    const int contentTop = -qRound(scrollView_->contentOffset().y());
    // At an offset of -65 the content starts at 65 and the control at -55, leaving its lowest 65
    // points in view.
    setGeometry(0, contentTop - kControlHeight, scrollView_->width(), kControlHeight);
    // Without fading the widget stays visible at rest, though paintEvent() then draws nothing.
    const bool shown = refreshing_ || pullDistance() > 0 || !fadesOnReturn_;
    setVisible(shown);
    update();
}

bool PullToRefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scrollView_ && event->type() == QEvent::Resize)
        sync();
    return QWidget::eventFilter(watched, event);
}

void PullToRefreshControl::paintEvent(QPaintEvent *)
{
    const qreal pull = qMax<qreal>(0, pullDistance());
    if (pull <= 0 && !refreshing_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (fadesOnReturn_ && !refreshing_)
        p.setOpacity(qMin<qreal>(1.0, pull / kThreshold));

    // The drawing sits in the lowest kHoldHeight points, the part in view first.
    const QPointF centre(width() / 2.0, height() - kHoldHeight / 2.0);
    if (refreshing_) {
        for (int i = 0; i < kSpinnerSpokes; ++i) {
            const qreal angle = 2 * M_PI * i / kSpinnerSpokes;
            QColor c = bodyColor_;
            // Opacity runs from 0.25 to 1 around the ring. The brightest spoke is the one before
            // spinStep_, so it moves on by one at each tick.
            c.setAlphaF(0.25 + 0.75 * ((i + kSpinnerSpokes - spinStep_) % kSpinnerSpokes) / qreal(kSpinnerSpokes - 1));
            p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
            const QPointF dir(std::cos(angle), std::sin(angle));
            p.drawLine(centre + dir * 6, centre + dir * 12);
        }
        return;
    }

    // A drop that grows with the pull, with a circular arrow in the skin colour.
    const qreal progress = qMin<qreal>(1.0, pull / kThreshold);
    // The radius grows from 4 to 15; half the threshold gives 9.5.
    const qreal radius = 4 + 11 * progress;
    const QRectF body(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QColor shadow = shadowColor_;
    shadow.setAlphaF(0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // The shadow is half the blur wider on each side and sits one point lower.
    p.drawEllipse(body.adjusted(-shadowBlur_ / 2, -shadowBlur_ / 2 + 1, shadowBlur_ / 2, shadowBlur_ / 2 + 1));
    p.setBrush(bodyColor_);
    p.setPen(QPen(shadowColor_, lineWidth_));
    p.drawEllipse(body);

    const qreal r = radius * 0.55;
    QPainterPath arrow;
    arrow.arcMoveTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90);
    // The arc starts at the top and runs counterclockwise, 135 degrees at half the threshold and
    // 270 at most, so a quarter stays open.
    arrow.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90, 270 * progress);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(skinColor_, qMax<qreal>(1.5, radius / 5), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arrow);
}

} // namespace platform
