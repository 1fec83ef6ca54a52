#include "platform/media/CameraView.h"

#include "platform/core/Log.h"

#include <QCamera>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

CameraView::CameraView(QWidget *parent, std::function<void(const QImage &)> taken, std::function<void()> cancelled)
    : QWidget(parent), taken_(std::move(taken)), cancelled_(std::move(cancelled)), preview_(new QLabel),
      shutter_(new QPushButton), cancel_(new QPushButton(QStringLiteral("取消")))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("platform--CameraView { background: black; }"
                                 "QPushButton { color: white; background: transparent; border: none;"
                                 " font-size: 16px; }"));
    if (parent)
        setGeometry(parent->rect());
    preview_->setAlignment(Qt::AlignCenter);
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
    bar->addSpacing(cancel_->sizeHint().width());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->addWidget(preview_, 1);
    layout->addLayout(bar);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (cancelled_)
            cancelled_();
    });

    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        log(QStringLiteral("CameraView: no camera"));
        return;
    }
    camera_ = new QCamera(device, this);
    session_ = new QMediaCaptureSession(this);
    capture_ = new QImageCapture(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraView::showFrame);
    connect(capture_, &QImageCapture::readyForCaptureChanged, shutter_, &QPushButton::setEnabled);
    connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
        shutter_->setEnabled(false);
        if (taken_)
            taken_(image);
    });
    connect(capture_, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
        log(QStringLiteral("CameraView: %1").arg(text));
        shutter_->setEnabled(capture_->isReadyForCapture());
    });
    connect(camera_, &QCamera::errorOccurred, this,
            [](QCamera::Error, const QString &text) { log(QStringLiteral("CameraView: %1").arg(text)); });
    connect(shutter_, &QPushButton::clicked, this, [this] {
        shutter_->setEnabled(false);
        capture_->capture();
    });
    camera_->start();
}

CameraView::~CameraView()
{
    if (camera_)
        camera_->stop();
}

void CameraView::showFrame()
{
    const QImage frame = sink_->videoFrame().toImage();
    if (frame.isNull())
        return;
    preview_->setPixmap(
        QPixmap::fromImage(frame.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

} // namespace platform
