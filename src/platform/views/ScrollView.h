#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace platform {

class ScrollView;

// Told what a scroll view does; every event is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    // willDecelerate: the view keeps moving after the finger lifts (flick,
    // bounce or page snap); scrollViewDidEndDecelerating follows then.
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    // The end of an animated setContentOffset.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view that shows a larger content view through its bounds. The user drags
// it with the mouse (touch emulation: press, drag, release), flicks it, pulls
// it past its edges (rubber band) and it bounces back; the wheel scrolls too.
// Children of contentView() are placed in content coordinates.
//
// Drags are seen through an application event filter, so buttons and tap
// targets inside the content keep working: a press goes to the child as
// usual and is cancelled (a release outside it) once it turns into a drag.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    // Durations in milliseconds. Tests set them to 0: animations then end at
    // once, and a flick does not coast.
    static int defaultAnimatedScrollMs; // 300, setContentOffset(..., true)
    static int defaultBounceMs;         // 400, back from overshoot, page snap
    static int defaultDecelerationMs;   // 325, time constant of a flick's decay

    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QWidget *contentView() const { return content_; }

    QSize contentSize() const { return contentSize_; }
    void setContentSize(const QSize &size);

    QPointF contentOffset() const { return offset_; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    // Scrolls the least amount that makes the rectangle (content coordinates) visible.
    void scrollRectToVisible(const QRect &rect, bool animated);

    // Extra scrollable space around the content; the top inset holds a list
    // open above its first row (pull-to-refresh while refreshing).
    QMargins contentInset() const { return inset_; }
    void setContentInset(const QMargins &inset, bool animated = false);

    void setDelegate(ScrollViewDelegate *delegate) { delegate_ = delegate; }
    ScrollViewDelegate *delegate() const { return delegate_; }

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    // Lets the user drag (and pull) along an axis even when the content fits.
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    // Indicators are never drawn; the flags are kept for the screens' settings.
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalIndicator_ = on; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalIndicator_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return motion_ != Motion::None && motionEnd_ == MotionEnd::Decelerating; }

    void setAnimatedScrollMs(int ms) { animatedScrollMs_ = ms; }
    void setBounceMs(int ms) { bounceMs_ = ms; }
    void setDecelerationMs(int ms) { decelerationMs_ = ms; }

    // The offset range the view rests in (insets included).
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;

signals:
    void contentOffsetChanged(const QPointF &offset);

protected:
    // Called after every offset or size change, before the delegate hears of it.
    virtual void layoutContent() {}
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class DragRouter;
    enum class Motion { None, Ease, Decelerate };
    enum class MotionEnd { None, Decelerating, ScrollingAnimation };

    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool isMoving() const { return motion_ != Motion::None; }
    QPointF clamped(const QPointF &offset) const;
    QPointF rubberBanded(const QPointF &offset) const;
    QPointF pageTarget(const QPointF &velocity, const QPointF &start) const;
    void applyOffset(const QPointF &offset);
    void updateContentGeometry();

    // Driven by DragRouter; positions are global, times are event timestamps.
    void beginDrag(const QPointF &globalPos, quint64 time);
    void dragTo(const QPointF &globalPos, quint64 time);
    void endDrag(const QPointF &globalPos, quint64 time);
    void stopMotion();
    void settle(); // snap or bounce after a caught motion

    void easeTo(const QPointF &target, int ms, MotionEnd end);
    void decelerate(const QPointF &velocity);
    void tick();
    void finishMotion();

    QWidget *content_;
    ScrollViewDelegate *delegate_ = nullptr;
    QSize contentSize_;
    QPointF offset_;
    QMargins inset_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    int animatedScrollMs_;
    int bounceMs_;
    int decelerationMs_;

    bool dragging_ = false;
    QPointF dragStartOffset_;
    QPointF dragStartPos_;
    struct Sample {
        QPointF pos;
        quint64 time;
    };
    QList<Sample> samples_;

    Motion motion_ = Motion::None;
    MotionEnd motionEnd_ = MotionEnd::None;
    QTimer frameTimer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    QPointF easeFrom_, easeTo_;
    int easeMs_ = 0;
    QPointF velocity_; // points per millisecond, in offset direction
    double wheelPages_ = 0;
};

} // namespace platform
