#pragma once

#include "platform/views/ScrollView.h"
#include "platform/views/SegmentedControl.h"

#include <QPointer>
#include <QRectF>

namespace platform {

// Puts a segmented control into a horizontal scroll view when its segments,
// each at least minimumSegmentWidth() wide, do not fit, and keeps the
// selected segment in view.
class SegmentedControlContainerView : public QWidget {
    Q_OBJECT
public:
    // Takes the control's frame and parent; the control moves inside.
    explicit SegmentedControlContainerView(SegmentedControl *control);

    SegmentedControl *segmentedControl() const { return segmentedControl_; }
    ScrollView *scrollView() const { return scrollView_; }

    double minimumSegmentWidth() const { return minimumSegmentWidth_; }
    void setMinimumSegmentWidth(double width);

    void setDefaultValues();
    void layoutSubviews();
    void scrollToSelectedSegmentIndexAnimated(bool animated);
    void scrollToSegmentIndex(int index, bool animated);
    QRectF rectForSegmentIndex(int index) const;
    void adjustViewToSize(const QSize &size);
    // minimumSegmentWidth() times the number of the control's section titles.
    double totalSegmentedControlWidth() const;
    bool segmentedControlNeedsScrolling() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void segmentedControlChangedValue(int index);

    QPointer<SegmentedControl> segmentedControl_;
    ScrollView *scrollView_;
    double minimumSegmentWidth_ = 100;
};

} // namespace platform
