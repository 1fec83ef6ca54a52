/*
 * Shows messages in a strip at the top of a window, with a progress bar behind the text and an
 * optional list of past messages below it. Both public ways to post go through post(), which shows
 * the strip and adds to the history; they differ in what they do with the single-shot timer that
 * hides it. Being hidden marks the end of a run, so the next post starts again from no progress.
 */
#include "platform/views/StatusBarOverlay.h"

#include "platform/screens/Window.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace platform {

StatusBarOverlay::StatusBarOverlay(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("statusBarOverlay"));
    setGeometry(0, 0, window->width(), 20);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &StatusBarOverlay::hideOverlay);
    QWidget::hide();
}

StatusBarOverlay *StatusBarOverlay::shared()
{
    // Without a key window the active one serves; with neither the result is null, which callers
    // must check.
    QWidget *window = Window::keyWindow();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    // The overlay lives and dies with its window.
    if (auto *existing = window->findChild<StatusBarOverlay *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new StatusBarOverlay(window);
}

void StatusBarOverlay::post(const QString &message)
{
    // Has to be tested before show() below, or a new run could not be told from a running one.
    if (isHidden()) {
        progress_ = 0;
        emit progressChanged(progress_);
    }
    message_ = message;
    // The history is kept when the overlay hides, so it spans several runs.
    history_ << message;
    show();
    raise();
    update();
    if (detail_)
        detail_->setText(history_.join(QLatin1Char('\n')));
    emit messagePosted(message);
}

void StatusBarOverlay::postImmediateMessage(const QString &message, bool /*animated*/)
{
    // Otherwise the timer of an earlier finish message would hide this one too.
    hideTimer_.stop();
    post(message);
}

void StatusBarOverlay::postImmediateFinishMessage(const QString &message, double seconds, bool /*animated*/)
{
    post(message);
    // Starting again replaces a pending interval: 2.5 seconds gives 2500 ms, and a negative time
    // counts as 0.
    hideTimer_.start(qMax(0, int(seconds * 1000)));
}

void StatusBarOverlay::setProgress(double progress)
{
    progress_ = qBound(0.0, progress, 1.0);
    update();
    emit progressChanged(progress_);
}

void StatusBarOverlay::hideOverlay()
{
    hideTimer_.stop();
    if (detail_)
        detail_->deleteLater();
    QWidget::hide();
    emit hidden();
}

void StatusBarOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.fillRect(QRectF(0, 0, width() * progress_, height()), QColor(70, 70, 70));
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
               p.fontMetrics().elidedText(message_, Qt::ElideRight, width() - 12));
}

void StatusBarOverlay::mousePressEvent(QMouseEvent *)
{
    toggleDetailView();
}

void StatusBarOverlay::toggleDetailView()
{
    if (detail_) {
        // The QPointer turns null once the deletion has run, so the next tap opens a new view.
        detail_->deleteLater();
        return;
    }
    if (detailViewMode_ != DetailViewMode::History || !parentWidget())
        return;
    // A child of the window, not of the overlay, which would clip it to the bar's height.
    detail_ = new QLabel(parentWidget());
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 220); color: white; font-size: 12px;"
                                          " padding: 6px;"));
    detail_->setText(history_.join(QLatin1Char('\n')));
    // The width is fixed before adjustSize(), so the height follows from the wrapped text.
    detail_->setFixedWidth(width());
    detail_->adjustSize();
    detail_->move(0, height());
    detail_->show();
    detail_->raise();
}

} // namespace platform
