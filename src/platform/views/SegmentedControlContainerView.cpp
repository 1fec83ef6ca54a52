/*
 * Moves a segmented control into a scroll view that takes over its place, and scrolls it only when
 * the segments would otherwise become too narrow. Construction, a resize and a new minimum width
 * all end in layoutSubviews(), which compares the wanted total width with the view's own and sizes
 * the control to match. Two signals of the control drive the scrolling: one for any change of the
 * selection, without animation, and one for a user's tap, with animation.
 */
#include "platform/views/SegmentedControlContainerView.h"

#include "platform/views/View.h"

namespace platform {

// The control must not be null: its parent and geometry are read before anything else is set up.
SegmentedControlContainerView::SegmentedControlContainerView(SegmentedControl *control)
    : QWidget(control->parentWidget()), segmentedControl_(control), scrollView_(nullptr)
{
    setGeometry(control->geometry());
    const QRect bounds(QPoint(0, 0), control->size());
    scrollView_ = new ScrollView(this);
    scrollView_->setGeometry(bounds);
    control->setParent(scrollView_->contentView());
    control->setGeometry(bounds);
    // QWidget::setParent() hides the widget it moves, so the control has to be shown again.
    control->show();
    setDefaultValues();
    connect(control, &SegmentedControl::valueChanged, this,
            &SegmentedControlContainerView::segmentedControlChangedValue);
    // Runs after setDefaultValues(), which turns scrolling off; this turns it on again when the
    // titles need it.
    layoutSubviews();
    // Every change of the selection, the program's included, and once now.
    connect(control, &SegmentedControl::selectedSegmentIndexChanged, this,
            [this](int) { scrollToSelectedSegmentIndexAnimated(false); });
    scrollToSelectedSegmentIndexAnimated(false);
}

void SegmentedControlContainerView::setMinimumSegmentWidth(double width)
{
    minimumSegmentWidth_ = width;
    layoutSubviews();
}

void SegmentedControlContainerView::setDefaultValues()
{
    minimumSegmentWidth_ = 100;
    if (segmentedControl_)
        setBackgroundColor(this, segmentedControl_->backgroundColor());
    setBackgroundColor(scrollView_, Qt::transparent);
    scrollView_->setScrollEnabled(false);
}

double SegmentedControlContainerView::totalSegmentedControlWidth() const
{
    // Only titles count, so a control with images alone gives 0 and is fitted to the view.
    return segmentedControl_ ? minimumSegmentWidth_ * segmentedControl_->sectionTitles().size() : 0;
}

bool SegmentedControlContainerView::segmentedControlNeedsScrolling() const
{
    // In a view 320 wide, five titles at 100 want 500 and scroll; three want 300, so the control
    // is stretched to 320.
    return totalSegmentedControlWidth() > width();
}

void SegmentedControlContainerView::layoutSubviews()
{
    scrollView_->setGeometry(rect());
    if (!segmentedControl_)
        return;
    if (segmentedControlNeedsScrolling()) {
        const QSize size(qRound(totalSegmentedControlWidth()), height());
        scrollView_->setScrollEnabled(true);
        scrollView_->setContentSize(size);
        segmentedControl_->setGeometry(QRect(QPoint(0, 0), size));
    } else {
        scrollView_->setScrollEnabled(false);
        scrollView_->setContentSize(size());
        segmentedControl_->setGeometry(rect());
    }
}

void SegmentedControlContainerView::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void SegmentedControlContainerView::adjustViewToSize(const QSize &size)
{
    resize(size);
    layoutSubviews();
}

QRectF SegmentedControlContainerView::rectForSegmentIndex(int index) const
{
    return QRectF(minimumSegmentWidth_ * index, 0, minimumSegmentWidth_, height());
}

void SegmentedControlContainerView::scrollToSegmentIndex(int index, bool animated)
{
    // toAlignedRect() rounds outwards, so a fractional width does not cut off a segment's edge.
    scrollView_->scrollRectToVisible(rectForSegmentIndex(index).toAlignedRect(), animated);
}

void SegmentedControlContainerView::scrollToSelectedSegmentIndexAnimated(bool animated)
{
    if (segmentedControl_)
        scrollToSegmentIndex(segmentedControl_->selectedSegmentIndex(), animated);
}

void SegmentedControlContainerView::segmentedControlChangedValue(int)
{
    scrollToSelectedSegmentIndexAnimated(true);
}

} // namespace platform
