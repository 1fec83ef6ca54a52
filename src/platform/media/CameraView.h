#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoSink;

namespace platform {

// The camera's full-screen viewfinder: the live picture, a shutter and a
// cancel button. Without a working camera the shutter stays disabled and
// only cancel leads out.
class CameraView : public QWidget {
    Q_OBJECT
public:
    CameraView(QWidget *parent, std::function<void(const QImage &)> taken, std::function<void()> cancelled);
    ~CameraView() override;

    QPushButton *shutterButton() const { return shutter_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void showFrame();

    std::function<void(const QImage &)> taken_;
    std::function<void()> cancelled_;
    QLabel *preview_;
    QPushButton *shutter_;
    QPushButton *cancel_;
    QCamera *camera_ = nullptr;
    QMediaCaptureSession *session_ = nullptr;
    QImageCapture *capture_ = nullptr;
    QVideoSink *sink_ = nullptr;
};

} // namespace platform
