#include "platform/core/ImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QThreadPool>

namespace platform::images {

qint64 maxDecodePixels = 40'000'000;
qint64 maxFullDecodePixels = 16'000'000;

namespace {
QString &chosenPicturesFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString picturesFolder()
{
    const QString chosen = chosenPicturesFolder();
    return chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : chosen;
}

void setPicturesFolder(const QString &folder)
{
    chosenPicturesFolder() = folder;
}

namespace {

// What a reader of these bytes would decode, or why not: checked from the
// header alone.
bool acceptable(QImageReader &reader)
{
    const QByteArray format = reader.format();
    if (!isRasterFormat(format))
        return false;
    QSize size = reader.size();
    if (format == "gif" && reader.device()) {
        // The reader tells the first frame's size, but draws every frame on
        // a canvas of the screen size in the header.
        const QByteArray header = reader.device()->peek(10);
        if (header.size() == 10) {
            const auto at = [&header](int i) { return int(uchar(header[i])) | int(uchar(header[i + 1])) << 8; };
            size = size.expandedTo(QSize(at(6), at(8)));
        }
    }
    const bool jpeg = format == "jpeg" || format == "jpg";
    return size.isValid() && !size.isEmpty() &&
        qint64(size.width()) * size.height() <= (jpeg ? maxDecodePixels : maxFullDecodePixels);
}

DecodedImage read(QImageReader &reader, QSize bound, Qt::AspectRatioMode mode)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!acceptable(reader))
        return {};
    // Above the largest accepted picture's 4 bytes a pixel, and below what
    // a hostile header could make a decoder allocate.
    reader.setAllocationLimit(int(maxDecodePixels * 4 / (1024 * 1024)) + 16);
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    QSize target;
    if (bound.isValid() && !bound.isEmpty()) {
        if (mode == Qt::IgnoreAspectRatio)
            target = bound;
        else if (upright.width() > bound.width() || upright.height() > bound.height())
            target = upright.scaled(bound, mode).boundedTo(upright);
    }
    if (target.isValid() && target != upright)
        reader.setScaledSize(turned ? target.transposed() : target);
    DecodedImage out;
    out.format = reader.format();
    out.scaledDown = target.isValid() && target != upright;
    out.image = reader.read();
    if (out.image.isNull())
        return {};
    // A reader that cannot scale while decoding may hand back another size.
    if (target.isValid() && out.image.size() != target)
        out.image = out.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace

bool isRasterFormat(const QByteArray &format)
{
    static const QByteArrayList raster = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return raster.contains(format.toLower());
}

DecodedImage decode(QIODevice *device, QSize bound, Qt::AspectRatioMode mode)
{
    QImageReader reader(device);
    return read(reader, bound, mode);
}

DecodedImage decodeData(const QByteArray &bytes, QSize bound, Qt::AspectRatioMode mode)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, bound, mode);
}

DecodedImage decodeFile(const QString &path, QSize bound, Qt::AspectRatioMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file, bound, mode);
}

bool isDecodableFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return acceptable(reader);
}

QString writePicture(const DecodedImage &picture, const QString &folder)
{
    if (picture.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const bool jpeg = picture.format == "jpeg" || picture.format == "jpg";
    const QString stem =
        QStringLiteral("IMG_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString suffix = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png");
    for (int n = 0; n < 1000; ++n) {
        const QString path =
            QDir(folder).filePath(n == 0 ? stem + suffix : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(suffix));
        QFile file(path);
        // Exclusive creation: an existing file or a planted link is left alone.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists() || QFileInfo(path).isSymLink())
                continue;
            return {};
        }
        QImageWriter writer(&file, jpeg ? "jpeg" : "png");
        if (jpeg)
            writer.setQuality(95);
        if (writer.write(picture.image))
            return path;
        file.remove();
        return {};
    }
    return {};
}

QThreadPool *decodePool()
{
    // Emptied and waited for while the application object still stands, as
    // the road's workers are: no decode runs after it.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        qAddPostRoutine([] {
            decodePool()->clear();
            decodePool()->waitForDone();
        });
        return p;
    }();
    return pool;
}

} // namespace platform::images
