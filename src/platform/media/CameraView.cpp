/*
 * Shows the live camera picture over the parent's whole area and hands a taken picture, or a
 * cancel, to the two callbacks given at construction. The constructor lays out the widgets, then
 * opens a camera with a set of event callbacks that all work on this view. Frames go to the label
 * through showFrame(), and readiness drives the shutter. A press disables the shutter at once, and
 * it comes back when the camera reports that it is ready, or after a failed capture if the camera
 * is ready then.
 */
#include "platform/media/CameraView.h"

#include "platform/core/Log.h"
#include "platform/media/MediaDevices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

CameraView::CameraView(QWidget *parent, std::function<void(const QImage &)> taken, std::function<void()> cancelled)
    : QWidget(parent), taken_(std::move(taken)), cancelled_(std::move(cancelled)), preview_(new QLabel),
      shutter_(new QPushButton), cancel_(new QPushButton(QStringLiteral("取消")))
{
    setAttribute(Qt::WA_StyledBackground);
    // A QWidget subclass paints a style sheet background only with WA_StyledBackground set. In the
    // selector, "--" stands for the "::" of the namespace.
    setStyleSheet(QStringLiteral("platform--CameraView { background: black; }"
                                 "QPushButton { color: white; background: transparent; border: none;"
                                 " font-size: 16px; }"));
    if (parent)
        setGeometry(parent->rect());
    preview_->setAlignment(Qt::AlignCenter);
    // A label showing a pixmap asks for at least the pixmap's size; the explicit minimum lets the
    // layout shrink it below the last frame.
    preview_->setMinimumSize(1, 1);
    shutter_->setFixedSize(66, 66);
    shutter_->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 4px solid rgb(160, 160, 160);"
                                           " border-radius: 33px; }"
                                           "QPushButton:disabled { background: rgb(90, 90, 90); }"));
    shutter_->setEnabled(false);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 16);
    bar->addWidget(cancel_);
    bar->addStretch();
    bar->addWidget(shutter_);
    bar->addStretch();
    // As wide as the cancel button on the other side, so that the two stretches leave the shutter
    // in the middle.
    bar->addSpacing(cancel_->sizeHint().width());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->addWidget(preview_, 1);
    layout->addLayout(bar);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (cancelled_)
            cancelled_();
    });

    MediaDevices *devices = MediaDevices::get();
    CameraEvents events;
    events.frame = [this](const QImage &frame) { showFrame(frame); };
    events.readyForCaptureChanged = [this](bool ready) { shutter_->setEnabled(ready); };
    events.captured = [this](const QImage &image) {
        shutter_->setEnabled(false);
        if (taken_)
            taken_(image);
    };
    events.captureFailed = [this](const QString &text) {
        log(QStringLiteral("CameraView: %1").arg(text));
        // camera_ is still null while openCamera() runs, so a failure reported from inside that
        // call must not go through the pointer.
        shutter_->setEnabled(camera_ && camera_->isReadyForCapture());
    };
    events.cameraFailed = [](const QString &text) { log(QStringLiteral("CameraView: %1").arg(text)); };
    camera_ = devices ? devices->openCamera(std::move(events)) : nullptr;
    if (!camera_) {
        log(QStringLiteral("CameraView: no camera"));
        // Returning before the shutter is connected means capture() is never called on a null
        // camera; cancel is already connected and keeps working.
        return;
    }
    connect(shutter_, &QPushButton::clicked, this, [this] {
        shutter_->setEnabled(false);
        camera_->capture();
    });
}

// The camera goes first (a member), while the buttons it reports to live.
CameraView::~CameraView() = default;

void CameraView::showFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    // Runs for each frame, hence the fast scaling. A 1280x720 frame in a 400x600 label becomes
    // 400x225, centred on the black background.
    preview_->setPixmap(
        QPixmap::fromImage(frame.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

} // namespace platform
