/*
 * Presents one of two views over the key window, the photo library or the camera, and turns what
 * it reports into a single answer for the delegate. Both views end in finishPicking() or
 * cancelPicking(), which call the delegate, or dismiss the picker themselves when there is none.
 * With a delegate set, the view stays up until dismiss() is called.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/core/ImageDecoder.h"
#include "platform/core/Log.h"
#include "platform/media/CameraView.h"
#include "platform/media/MediaDevices.h"
#include "platform/screens/Window.h"

#include <QApplication>

namespace platform {

std::function<bool()> ImagePickerController::cameraAvailable;

ImagePickerController::ImagePickerController(SourceType source, QObject *parent) : QObject(parent), source_(source)
{}

ImagePickerController::~ImagePickerController()
{
    // The views are children of the window, which may have deleted them already; the QPointers are
    // null then and delete does nothing. Views still alive must go now, since the camera view's
    // callbacks hold `this`.
    delete library_;
    delete camera_;
}

bool ImagePickerController::isSourceTypeAvailable(SourceType source)
{
    if (source == SourceType::PhotoLibrary)
        return true;
    // The override decides alone when set, so the devices module is not loaded for the question.
    if (cameraAvailable)
        return cameraAvailable();
    MediaDevices *devices = MediaDevices::get();
    return devices && devices->hasCamera();
}

void ImagePickerController::present(bool /*animated*/)
{
    if (presented_)
        return;
    presented_ = true;
    // The active window stands in when there is no key window; if both are null, the view is
    // created without a parent.
    QWidget *window = Window::keyWindow();
    if (!window)
        window = QApplication::activeWindow();
    if (source_ == SourceType::Camera) {
        camera_ = new CameraView(
            window, [this](const QImage &image) { finishPicking(PickedImage::fromImage(image)); },
            [this] { cancelPicking(); });
        camera_->show();
        camera_->raise();
        return;
    }
    library_ = new PhotoLibraryView(window, images::picturesFolder());
    connect(library_, &PhotoLibraryView::picked, this, &ImagePickerController::chooseFile);
    connect(library_, &PhotoLibraryView::cancelled, this, &ImagePickerController::cancelPicking);
    library_->show();
    library_->raise();
}

void ImagePickerController::dismiss(bool /*animated*/)
{
    presented_ = false;
    if (library_) {
        // Closing after the choice or cancel; neither reports again.
        library_->disconnect(this);
        library_->hide();
        // dismiss() can run inside a signal or callback of this very view, so the view is hidden
        // now and deleted only once control is back in the event loop.
        library_->deleteLater();
    }
    if (camera_) {
        camera_->hide();
        camera_->deleteLater();
    }
}

void ImagePickerController::chooseFile(const QString &path)
{
    if (!images::isDecodableFile(path)) {
        log(QStringLiteral("ImagePickerController: not an image: %1").arg(path));
        cancelPicking();
        return;
    }
    finishPicking(PickedImage::fromFile(path));
}

void ImagePickerController::finishPicking(const PickedImage &image)
{
    if (delegate_)
        delegate_->imagePickerDidFinishPicking(this, image);
    else
        dismiss(true);
}

void ImagePickerController::cancelPicking()
{
    if (delegate_)
        delegate_->imagePickerDidCancel(this);
    else
        dismiss(true);
}

} // namespace platform
