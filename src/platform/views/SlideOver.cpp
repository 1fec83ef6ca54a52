/*
 * Supplies two parts for sliding panels: a mask that dims what lies under it and reports taps, and
 * a progress value whose steps, animated or set directly, all pass through set() to one callback.
 */
#include "platform/views/SlideOver.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

DimmingMask::DimmingMask(QWidget *parent, std::function<void()> tapped) : QWidget(parent), tapped_(std::move(tapped))
{}

void DimmingMask::setAlpha(qreal alpha)
{
    alpha_ = alpha;
    update();
}

void DimmingMask::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, qRound(255 * alpha_)));
}

void DimmingMask::mousePressEvent(QMouseEvent *e)
{
    pressed_ = e->button() == Qt::LeftButton;
}

void DimmingMask::mouseReleaseEvent(QMouseEvent *e)
{
    // The release must also fall inside the mask, so dragging off it cancels the tap.
    const bool tap = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (tap && tapped_)
        tapped_();
}

SlideProgress::SlideProgress(QObject *parent, std::function<void(qreal)> apply)
    : QObject(parent), apply_(std::move(apply))
{
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { set(v.toReal()); });
    connect(&animation_, &QVariantAnimation::finished, this, [this] { set(animation_.endValue().toReal()); });
}

void SlideProgress::set(qreal value)
{
    // Stored first, so a callback that reads value() sees the new progress.
    value_ = value;
    if (apply_)
        apply_(value);
}

void SlideProgress::animateTo(qreal end, int fullMs)
{
    // An earlier run must not go on writing over the new value.
    animation_.stop();
    if (fullMs <= 0) {
        set(end);
        return;
    }
    animation_.setStartValue(value_);
    animation_.setEndValue(end);
    // Going from 0.25 to 1 with fullMs 300 takes 225 ms.
    animation_.setDuration(qMax(1, qRound(fullMs * qAbs(end - value_))));
    animation_.start();
}

} // namespace platform
