#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace platform {

class Camera;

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
    void showFrame(const QImage &frame);

    std::function<void(const QImage &)> taken_;
    std::function<void()> cancelled_;
    QLabel *preview_;
    QPushButton *shutter_;
    QPushButton *cancel_;
    std::unique_ptr<Camera> camera_;
};

} // namespace platform
