/*
 * Draws a spinner box with a label over a widget and fades it in and out. show() and hide() switch
 * the logical state at once, while the widget stays visible until finishHiding() stops the timer,
 * hides it and emits wasHidden. Both fades share one helper that animates an opacity effect.
 */
#include "platform/views/ProgressOverlay.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

namespace platform {

int ProgressOverlay::fadeDurationMs = 300;

ProgressOverlay::ProgressOverlay(QWidget *over) : QWidget(over), label_(new QLabel(this))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: bold;"));
    setGeometry(over->rect());
    // An explicit hide keeps the overlay from appearing along with its parent before show() is
    // called.
    QWidget::hide();
    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 80 ms make a turn in 960 ms.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

ProgressOverlay *ProgressOverlay::showOver(QWidget *over, const QString &text)
{
    auto *overlay = new ProgressOverlay(over);
    overlay->setDimBackground(true);
    overlay->setLabelText(text);
    // The deletion is deferred because the signal is emitted from inside the overlay's own method.
    connect(overlay, &ProgressOverlay::wasHidden, overlay, &QObject::deleteLater);
    overlay->show(true);
    return overlay;
}

void ProgressOverlay::setDimBackground(bool dim)
{
    dim_ = dim;
    update();
}

void ProgressOverlay::setLabelText(const QString &text)
{
    label_->setText(text);
}

void ProgressOverlay::setOverlaySize(const QSize &size)
{
    resize(size);
}

void ProgressOverlay::show(bool animated)
{
    showing_ = true;
    spin_.start();
    QWidget::show();
    raise();
    if (animated && fadeDurationMs > 0)
        fade(0.0, 1.0, [this] { setGraphicsEffect(nullptr); });
}

void ProgressOverlay::hide(bool animated)
{
    // A second hide() during the fade returns here, so wasHidden is not emitted twice.
    if (!showing_)
        return;
    showing_ = false;
    if (!animated || fadeDurationMs == 0) {
        finishHiding();
        return;
    }
    fade(1.0, 0.0, [this] { finishHiding(); });
}

void ProgressOverlay::fade(double from, double to, std::function<void()> done)
{
    auto *effect = new QGraphicsOpacityEffect(this);
    // The widget owns its effect and deletes the previous one when this is set.
    setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", this);
    anim->setDuration(fadeDurationMs);
    anim->setStartValue(from);
    anim->setEndValue(to);
    connect(anim, &QPropertyAnimation::finished, this, std::move(done));
    // The animation deletes itself when it stops, and the guarded fade_ pointer then becomes null.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    fade_ = anim;
}

// One overlay at a time: one still fading out in this window goes as this
// one comes into view (which may be later than show(), once the view it
// covers is in the window).
void ProgressOverlay::showEvent(QShowEvent *)
{
    // Overlays that are still showing are left alone; only those past hide() but still visible are
    // finished.
    for (ProgressOverlay *other : window()->findChildren<ProgressOverlay *>())
        if (other != this && !other->showing_ && other->isVisible())
            other->finishHiding();
}

void ProgressOverlay::finishHiding()
{
    if (fade_)
        fade_->stop(); // a fade cut short ends here, once
    spin_.stop();
    QWidget::hide();
    setGraphicsEffect(nullptr);
    // Emitted last, when the state is final, since the owner may remove the overlay in response.
    emit wasHidden(this);
}

void ProgressOverlay::resizeEvent(QResizeEvent *)
{
    // Places the label from 24 to 48 below the centre, inside the box, which reaches 55 below it.
    label_->setGeometry(0, height() / 2 + 24, width(), 24);
}

void ProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (dim_)
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    const QRect box(width() / 2 - 70, height() / 2 - 45, 140, 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(box, 10, 10);
    const QPoint c(width() / 2, height() / 2);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(angle_ + i * 30);
        // Opacity climbs from 40 for the first spoke to 238 for the twelfth, giving the spinner
        // its tail.
        p.setBrush(QColor(255, 255, 255, 40 + i * 18));
        p.drawRoundedRect(QRectF(-1.5, -18, 3, 8), 1.5, 1.5);
        p.restore();
    }
}

} // namespace platform
