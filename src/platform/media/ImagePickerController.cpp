#include "platform/media/ImagePickerController.h"

#include "platform/core/Log.h"
#include "platform/media/CameraView.h"
#include "platform/screens/Window.h"

#include <QApplication>
#include <QCameraDevice>
#include <QFileDialog>
#include <QImageReader>
#include <QMediaDevices>
#include <QStandardPaths>

namespace platform {

std::function<bool()> ImagePickerController::cameraAvailable;

ImagePickerController::ImagePickerController(SourceType source, QObject *parent) : QObject(parent), source_(source)
{}

ImagePickerController::~ImagePickerController()
{
    delete dialog_;
    delete camera_;
}

bool ImagePickerController::isSourceTypeAvailable(SourceType source)
{
    if (source == SourceType::PhotoLibrary)
        return true;
    if (cameraAvailable)
        return cameraAvailable();
    return !QMediaDevices::videoInputs().isEmpty();
}

void ImagePickerController::present(bool /*animated*/)
{
    if (presented_)
        return;
    presented_ = true;
    QWidget *window = Window::keyWindow();
    if (!window)
        window = QApplication::activeWindow();
    if (source_ == SourceType::Camera) {
        camera_ = new CameraView(
            window, [this](const QImage &image) { finishPicking(image); }, [this] { cancelPicking(); });
        camera_->show();
        camera_->raise();
        return;
    }
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog_ = new QFileDialog(window);
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setFileMode(QFileDialog::ExistingFile);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    dialog_->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    connect(dialog_, &QFileDialog::fileSelected, this, &ImagePickerController::fileChosen);
    connect(dialog_, &QDialog::rejected, this, &ImagePickerController::cancelPicking);
    dialog_->open();
}

void ImagePickerController::dismiss(bool /*animated*/)
{
    presented_ = false;
    if (dialog_) {
        // Closing after the choice or cancel; neither reports again.
        dialog_->disconnect(this);
        dialog_->close();
        dialog_->deleteLater();
    }
    if (camera_) {
        camera_->hide();
        camera_->deleteLater();
    }
}

void ImagePickerController::fileChosen(const QString &path)
{
    const QImage image = loadImage(path);
    if (image.isNull()) {
        log(QStringLiteral("ImagePickerController: not an image: %1").arg(path));
        cancelPicking();
        return;
    }
    finishPicking(image);
}

void ImagePickerController::finishPicking(const QImage &image)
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

QImage ImagePickerController::loadImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        log(QStringLiteral("ImagePickerController: %1").arg(reader.errorString()));
    return image;
}

} // namespace platform
