#include "platform/media/JpegEncoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace platform {

int jpegQuality(double compressionQuality)
{
    if (!(compressionQuality > 0)) // NaN too
        return 0;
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

void jpegRepresentationAsync(const QImage &image, double compressionQuality, QObject *context,
                             std::function<void(const QByteArray &)> done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start(
        [image, compressionQuality, guard = std::move(guard), done = std::move(done)]() mutable {
            QByteArray bytes = jpegRepresentation(image, compressionQuality);
            // Back through the application object, which outlives every context:
            // the context itself may be gone before the call runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard = std::move(guard), done = std::move(done), bytes = std::move(bytes)] {
                    if (guard && done)
                        done(bytes);
                },
                Qt::QueuedConnection);
        });
}

} // namespace platform
