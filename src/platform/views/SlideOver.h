#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace platform {

// Pieces of the views that slide over a screen (drawer, sheets, pickers).

// The dimmed mask under a drawer or a sheet: black at a settable alpha; a
// press and release on it is a tap.
class DimmingMask : public QWidget {
public:
    DimmingMask(QWidget *parent, std::function<void()> tapped);

    void setAlpha(qreal alpha);
    qreal alpha() const { return alpha_; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    std::function<void()> tapped_;
    qreal alpha_ = 0;
    bool pressed_ = false;
};

// The progress 0 (closed) to 1 (open) of a panel sliding over a view. A
// change of `fullMs` takes the share of that time that its distance needs;
// 0 ms applies the end at once. `apply` runs at every step and at the end.
class SlideProgress : public QObject {
public:
    SlideProgress(QObject *parent, std::function<void(qreal)> apply);

    void animateTo(qreal end, int fullMs);
    qreal value() const { return value_; }
    void set(qreal value);

private:
    std::function<void(qreal)> apply_;
    QVariantAnimation animation_;
    qreal value_ = 0;
};

} // namespace platform
