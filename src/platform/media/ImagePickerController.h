#pragma once

#include "platform/media/CameraView.h"
#include "platform/media/PhotoLibraryView.h"
#include "platform/media/PickedImage.h"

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
    // `originalImage` is the unedited picture; it comes upright when decoded.
    virtual void imagePickerDidFinishPicking(ImagePickerController *picker, const PickedImage &originalImage) = 0;
    virtual void imagePickerDidCancel(ImagePickerController *picker) = 0;
};

// The camera and photo-library picker, presented modally over the window.
// The library is a screen of thumbnails of the user's pictures inside the
// window; the camera is a full-screen viewfinder on the media devices with
// a shutter and a cancel button.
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
    PhotoLibraryView *libraryView() const { return library_; }
    CameraView *cameraView() const { return camera_; }

    // What the views report: a picture taken or chosen, or a cancel.
    void finishPicking(const PickedImage &image);
    // A file chosen in the library: handed out if its header is a picture's,
    // else reported as a cancel. Nothing is decoded yet.
    void chooseFile(const QString &path);
    void cancelPicking();

private:
    SourceType source_;
    ImagePickerControllerDelegate *delegate_ = nullptr;
    QPointer<PhotoLibraryView> library_;
    QPointer<CameraView> camera_;
    bool presented_ = false;
};

} // namespace platform
