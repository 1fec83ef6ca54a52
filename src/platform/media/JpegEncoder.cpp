/*
 * Encodes pictures as JPEG bytes in memory, either on the calling thread or on the global thread
 * pool. Both asynchronous forms end in the one that takes a PickedImage, whose worker decodes and
 * then calls the synchronous encoder. Failure at any step shows up as an empty array.
 */
#include "platform/media/JpegEncoder.h"

#include "platform/core/Background.h"

#include <QBuffer>
#include <QImageWriter>
#include <QThreadPool>

#include <cmath>

namespace platform {

int jpegQuality(double compressionQuality)
{
    if (!(compressionQuality > 0)) // NaN too
        return 0;
    // Only the upper end still needs a clamp here: 0.756 gives 76, and 1.7 gives 100.
    return int(std::lround(qMin(compressionQuality, 1.0) * 100));
}

QByteArray jpegRepresentation(const QImage &image, double compressionQuality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality(compressionQuality));
    // A failed write may leave part of a file in `bytes`, so nothing of it is returned.
    if (!writer.write(image))
        return {};
    return bytes;
}

void jpegRepresentationAsync(const QImage &image, double compressionQuality, QObject *context,
                             std::function<void(const QByteArray &)> done)
{
    jpegRepresentationAsync(PickedImage::fromImage(image), compressionQuality, context, std::move(done));
}

void jpegRepresentationAsync(const PickedImage &image, double compressionQuality, QObject *context,
                             std::function<void(const QByteArray &)> done)
{
    // The picture is captured by value, so the caller's copy may go before the worker runs.
    runInBackground(
        QThreadPool::globalInstance(), context,
        [image, compressionQuality] { return jpegRepresentation(image.decode(), compressionQuality); },
        [done = std::move(done)](const QByteArray &bytes) {
            if (done)
                done(bytes);
        });
}

} // namespace platform
