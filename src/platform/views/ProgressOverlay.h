#pragma once

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace platform {

// Covers a view while a request runs: dimmed background, a spinner and a
// one-line label. Tells its owner when it has finished hiding, so the owner
// can remove it.
class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ProgressOverlay(QWidget *over);

    // The usual overlay of a request: dimmed, shown animated over the view,
    // and deleted once it has finished hiding.
    static ProgressOverlay *showOver(QWidget *over, const QString &text);

    void setDimBackground(bool dim);
    void setLabelText(const QString &text);
    QString labelText() const { return label_->text(); }
    // The overlay's size; by default it covers the whole view it was put on.
    void setOverlaySize(const QSize &size);

    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return showing_; }

    static int fadeDurationMs; // 300; tests set 0

signals:
    void wasHidden(ProgressOverlay *overlay);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void fade(double from, double to, std::function<void()> done);
    void finishHiding();

    QLabel *label_;
    QTimer spin_;
    QPointer<QPropertyAnimation> fade_;
    int angle_ = 0;
    bool dim_ = false;
    bool showing_ = false;
};

} // namespace platform
