#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace platform {

// Messages over the window's status bar: a message shown at once, a progress
// fraction drawn behind it, and a finish message that stays for a given time
// before the overlay goes away. A tap opens the detail view under the bar.
// One overlay per window, shared by whoever posts.
class StatusBarOverlay : public QWidget {
    Q_OBJECT
public:
    // How a new message comes in.
    enum class Animation { None = 0, Shrink = 1, FallDown = 2 };
    // What the detail view shows: the messages posted so far, or nothing.
    enum class DetailViewMode { History = 0, Custom = 1 };

    // The overlay of the key window, made on first use.
    static StatusBarOverlay *shared();

    void setAnimation(Animation animation) { animation_ = animation; }
    Animation animation() const { return animation_; }
    void setDetailViewMode(DetailViewMode mode) { detailViewMode_ = mode; }
    DetailViewMode detailViewMode() const { return detailViewMode_; }

    // Shows the message now; a new run (after the overlay went away) starts
    // from no progress.
    void postImmediateMessage(const QString &message, bool animated);
    // Shows the message now and hides the overlay after `seconds`.
    void postImmediateFinishMessage(const QString &message, double seconds, bool animated);
    // A fraction from 0 to 1; outside values are clamped.
    void setProgress(double progress);
    double progress() const { return progress_; }

    QString message() const { return message_; }
    QStringList messageHistory() const { return history_; }
    bool isShowingMessage() const { return isVisible(); }
    // How long the pending finish message stays, in ms; 0 when none is pending.
    int finishIntervalMs() const { return hideTimer_.isActive() ? hideTimer_.interval() : 0; }

    // The detail view, shown by a tap (null while closed).
    QLabel *detailView() const { return detail_; }

signals:
    void progressChanged(double progress);
    void messagePosted(const QString &message);
    void hidden();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    explicit StatusBarOverlay(QWidget *window);
    void post(const QString &message);
    void hideOverlay();
    void toggleDetailView();

    Animation animation_ = Animation::None;
    DetailViewMode detailViewMode_ = DetailViewMode::History;
    QString message_;
    QStringList history_;
    double progress_ = 0;
    QTimer hideTimer_;
    QPointer<QLabel> detail_;
};

} // namespace platform
