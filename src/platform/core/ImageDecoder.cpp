#include "platform/core/ImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace platform::images {

qint64 maxDecodePixels = 40'000'000;

namespace {

// What a reader of these bytes would decode, or why not: checked from the
// header alone.
bool acceptable(QImageReader &reader)
{
    if (!isRasterFormat(reader.format()))
        return false;
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= maxDecodePixels;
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

QThreadPool *decodePool()
{
    // Owned by the application, so no decode outlives it.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return pool;
}

} // namespace platform::images
