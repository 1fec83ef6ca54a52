/*
 * Encodes an image as JPEG in memory with Qt's image writer, giving empty bytes on failure.
 */
#include "platform/JpegEncoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace platform {

int jpegQuality(double compressionQuality)
{
    if (!(compressionQuality > 0)) // NaN too
        return 0;
    // Rounded because 0.29 * 100 falls just below 29 in floating point and would be cut to 28.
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
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace platform
