#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace platform {

// A row of equal-width segments, drawn from a normal and a selected image per
// segment (or from section titles), with a selection mark over the chosen one.
// The change handler and valueChanged() hear of a user's tap only, never of a
// selection made by the program.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { Stripe, Box }; // Box also tints the whole segment
    enum class SelectionLocation { Top, Bottom, None };

    static int defaultAnimationMs; // 150; the mark's slide, tests set 0

    explicit SegmentedControl(QWidget *parent = nullptr);

    void setImages(const QList<QPixmap> &normal, const QList<QPixmap> &selected);
    void setSectionTitles(const QStringList &titles);
    QStringList sectionTitles() const { return titles_; }
    int numberOfSegments() const;

    int selectedSegmentIndex() const { return selected_; }
    // Program selection: no handler call, no valueChanged().
    void setSelectedSegmentIndex(int index, bool animated = false);

    void setIndexChangeHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

    void setSelectionStyle(SelectionStyle style)
    {
        style_ = style;
        update();
    }
    void setSelectionLocation(SelectionLocation location)
    {
        location_ = location;
        update();
    }
    void setSelectionIndicatorHeight(int height)
    {
        indicatorHeight_ = qMax(0, height);
        update();
    }
    void setSelectionIndicatorColor(const QColor &color)
    {
        indicatorColor_ = color;
        update();
    }
    void setBackgroundColor(const QColor &color)
    {
        background_ = color;
        update();
    }
    QColor backgroundColor() const { return background_; }
    void setAnimationMs(int ms) { animationMs_ = ms; }

    QRect rectForSegment(int index) const;

signals:
    void valueChanged(int index);                // user taps only
    void selectedSegmentIndexChanged(int index); // every change, for observers

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int segmentAt(const QPoint &pos) const;
    void select(int index, bool animated);

    QList<QPixmap> normal_, selectedImages_;
    QStringList titles_;
    int selected_ = 0;
    int pressed_ = -1;
    std::function<void(int)> handler_;
    SelectionStyle style_ = SelectionStyle::Stripe;
    SelectionLocation location_ = SelectionLocation::Bottom;
    int indicatorHeight_ = 5;
    QColor indicatorColor_ = QColor(52, 181, 229);
    QColor background_ = Qt::white;
    int animationMs_;
    QVariantAnimation markAnimation_;
    qreal markX_ = 0; // left edge of the mark while it slides
};

} // namespace platform
