#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

class ScrollView;
class PullToRefreshControl;

class PullToRefreshControlDelegate {
public:
    virtual ~PullToRefreshControlDelegate() = default;
    // The user pulled the list past the threshold and let go; the owner
    // starts its refresh and calls endRefreshing() when it is done.
    virtual void pullToRefreshControlDidRefresh(PullToRefreshControl *control) = 0;
};

// Sits above the first row of a scroll view (a child of it, kept just above
// the content's top edge). The owner forwards the scroll view's did-scroll
// and did-end-dragging events. While refreshing it spins and holds the list
// open by raising the scroll view's top inset.
class PullToRefreshControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThreshold = 65;  // points of pull that start a refresh
    static constexpr int kHoldHeight = 44; // points held open while refreshing

    explicit PullToRefreshControl(ScrollView *scrollView);

    void setDelegate(PullToRefreshControlDelegate *delegate) { delegate_ = delegate; }

    // The scroll view's own top inset, restored when a refresh ends.
    qreal upperInset() const { return upperInset_; }
    void setUpperInset(qreal inset);
    // Fades out as the list returns to rest and is invisible there.
    bool fadesOnReturn() const { return fadesOnReturn_; }
    void setFadesOnReturn(bool on);
    QColor bodyColor() const { return bodyColor_; }
    void setBodyColor(const QColor &color)
    {
        bodyColor_ = color;
        update();
    }
    QColor skinColor() const { return skinColor_; }
    void setSkinColor(const QColor &color)
    {
        skinColor_ = color;
        update();
    }
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width)
    {
        lineWidth_ = width;
        update();
    }
    qreal shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(qreal blur)
    {
        shadowBlur_ = blur;
        update();
    }
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor &color)
    {
        shadowColor_ = color;
        update();
    }

    void containingScrollViewDidScroll(ScrollView *scrollView);
    void containingScrollViewDidEndDragging(ScrollView *scrollView);

    bool isRefreshing() const { return refreshing_; }
    // Holds the list open and spins, without asking the delegate.
    void beginRefreshing();
    // Lets the list return to rest (animated).
    void endRefreshing();

    // How far the list is pulled below its resting top, in points.
    qreal pullDistance() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void setInsetTop(qreal top, bool animated);

    QPointer<ScrollView> scrollView_;
    PullToRefreshControlDelegate *delegate_ = nullptr;
    qreal upperInset_ = 0;
    bool fadesOnReturn_ = false;
    QColor bodyColor_ = Qt::gray;
    QColor skinColor_ = Qt::white;
    qreal lineWidth_ = 1.0;
    qreal shadowBlur_ = 2.0;
    QColor shadowColor_ = Qt::black;
    bool refreshing_ = false;
    QTimer spinTimer_;
    int spinStep_ = 0;
};

} // namespace platform
