#pragma once

#include "platform/media/CameraView.h"

#include <QFileDialog>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

class ImagePickerController;

// What the owner of a picker answers. The delegate dismisses the picker.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // `originalImage` is the unedited picture, upright.
    virtual void imagePickerDidFinishPicking(ImagePickerController *picker, const QImage &originalImage) = 0;
    virtual void imagePickerDidCancel(ImagePickerController *picker) = 0;
};

// The camera and photo-library picker, presented modally over the window.
// The library is a file dialog of images (Qt's own, never the desktop's, so
// it looks the same everywhere and a test can fill it in); the camera is a
// full-screen viewfinder on Qt Multimedia with a shutter and a cancel button.
class ImagePickerController : public QObject {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera };

    explicit ImagePickerController(SourceType source, QObject *parent = nullptr);
    ~ImagePickerController() override;

    // The library always is; the camera when the system lists a video input.
    static bool isSourceTypeAvailable(SourceType source);
    // Replaces the video-input probe when set (tests, builds without a camera).
    static std::function<bool()> cameraAvailable;

    SourceType sourceType() const { return source_; }
    // Not owned: the delegate usually owns the picker.
    void setDelegate(ImagePickerControllerDelegate *delegate) { delegate_ = delegate; }

    void present(bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }

    // The views while presented; null otherwise.
    QFileDialog *fileDialog() const { return dialog_; }
    CameraView *cameraView() const { return camera_; }

    // What the views report: a picture taken or chosen, or a cancel.
    void finishPicking(const QImage &image);
    void cancelPicking();

    // A picture file as the library hands it out: decoded and turned upright
    // by its orientation tag; null when it is no image we can read.
    static QImage loadImage(const QString &path);

private:
    void fileChosen(const QString &path);

    SourceType source_;
    ImagePickerControllerDelegate *delegate_ = nullptr;
    QPointer<QFileDialog> dialog_;
    QPointer<CameraView> camera_;
    bool presented_ = false;
};

} // namespace platform
