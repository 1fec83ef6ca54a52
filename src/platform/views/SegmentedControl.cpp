/*
 * Draws a row of equal segments, each an image or a title, and marks the selected one with a
 * tinted box, a bar or both. Taps and setSelectedSegmentIndex meet in select, which stores the
 * index, slides or places the mark and emits selectedSegmentIndexChanged on a change; a tap then
 * also emits valueChanged and runs the handler. Segment rectangles are computed from the current
 * width on demand, so painting follows a resize without stored geometry.
 */
#include "platform/views/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

int SegmentedControl::defaultAnimationMs = 150;

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent), animationMs_(defaultAnimationMs)
{
    connect(&markAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        markX_ = v.toReal();
        update();
    });
}

void SegmentedControl::setImages(const QList<QPixmap> &normal, const QList<QPixmap> &selected)
{
    normal_ = normal;
    selectedImages_ = selected;
    update();
}

void SegmentedControl::setSectionTitles(const QStringList &titles)
{
    titles_ = titles;
    update();
}

// The longer list decides, so a segment may have an image, a title or both.
int SegmentedControl::numberOfSegments() const
{
    return qMax(normal_.size(), titles_.size());
}

// Both edges are computed by the same division, so neighbours meet without gaps: width 100 with 3
// segments gives 33, 33 and 34. An index out of range gives an empty rectangle.
QRect SegmentedControl::rectForSegment(int index) const
{
    const int n = numberOfSegments();
    if (index < 0 || index >= n)
        return QRect();
    const int left = width() * index / n;
    const int right = width() * (index + 1) / n;
    return QRect(left, 0, right - left, height());
}

int SegmentedControl::segmentAt(const QPoint &pos) const
{
    const int n = numberOfSegments();
    if (n == 0 || !rect().contains(pos))
        return -1;
    return qMin(n - 1, pos.x() * n / qMax(1, width()));
}

void SegmentedControl::setSelectedSegmentIndex(int index, bool animated)
{
    select(index, animated);
}

// Negative indexes are refused. While there are no segments, other indexes are accepted unchecked,
// so a selection can be set before images or titles.
void SegmentedControl::select(int index, bool animated)
{
    if (index < 0 || (numberOfSegments() > 0 && index >= numberOfSegments()))
        return;
    const int from = selected_;
    selected_ = index;
    const qreal target = rectForSegment(index).left();
    markAnimation_.stop();
    if (animated && animationMs_ > 0 && from != index) {
        // The slide begins at the old segment's edge, even if an earlier slide was cut short.
        markAnimation_.setStartValue(qreal(rectForSegment(from).left()));
        markAnimation_.setEndValue(target);
        markAnimation_.setDuration(animationMs_);
        markAnimation_.start();
    } else {
        markX_ = target;
    }
    update();
    if (from != index)
        emit selectedSegmentIndexChanged(index);
}

// A press that hits no segment is ignored and so passes on to the parent.
void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position().toPoint()) : -1;
    event->setAccepted(pressed_ >= 0);
}

// A tap needs press and release on the same segment. The far outside release that ScrollView sends
// when a drag begins yields -1, so it clears the press without selecting.
void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int segment = segmentAt(event->position().toPoint());
    const bool tap = pressed_ >= 0 && segment == pressed_ && event->button() == Qt::LeftButton;
    pressed_ = -1;
    event->setAccepted(tap);
    // A tap on the segment already chosen changes nothing and reports nothing.
    if (!tap || segment == selected_)
        return;
    // The selection is updated first, so valueChanged listeners and the handler already find the
    // new index.
    select(segment, true);
    emit valueChanged(segment);
    if (handler_)
        handler_(segment);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    const int n = numberOfSegments();
    for (int i = 0; i < n; ++i) {
        const QRect r = rectForSegment(i);
        const QList<QPixmap> &images = i == selected_ ? selectedImages_ : normal_;
        // A missing selected image falls back to the normal one; if that is missing too, the null
        // pixmap leads to the title.
        const QPixmap image = images.value(i, normal_.value(i));
        if (!image.isNull()) {
            p.drawPixmap(r.left() + (r.width() - image.width()) / 2, (height() - image.height()) / 2, image);
        } else if (i < titles_.size()) {
            p.setPen(i == selected_ ? indicatorColor_ : QColor(51, 51, 51));
            p.drawText(r, Qt::AlignCenter, titles_[i]);
        }
    }
    if (n == 0 || selected_ >= n || !indicatorColor_.alpha())
        return;
    const bool sliding = markAnimation_.state() == QAbstractAnimation::Running;
    const QRect sel = rectForSegment(selected_);
    // markX_ counts only during a slide. At rest the edge is computed afresh, so a resize or late
    // titles cannot leave the mark behind.
    const QRect mark(sliding ? qRound(markX_) : sel.left(), 0, sel.width(), height());
    if (style_ == SelectionStyle::Box) {
        QColor box = indicatorColor_;
        // The box is painted over the segment, so it keeps only a fifth of the colour's alpha to
        // let the content show through.
        box.setAlphaF(box.alphaF() * 0.2);
        p.fillRect(mark, box);
    }
    if (indicatorHeight_ > 0 && location_ != SelectionLocation::None) {
        const int y = location_ == SelectionLocation::Top ? 0 : height() - indicatorHeight_;
        p.fillRect(QRect(mark.left(), y, mark.width(), indicatorHeight_), indicatorColor_);
    }
}

} // namespace platform
