#pragma once

#include "platform/media/PickedImage.h"

#include <QByteArray>
#include <QImage>

#include <functional>

class QObject;

namespace platform {

// The platform's JPEG encoder. The quality is on the phone's scale, 0.0
// (smallest file) to 1.0 (best picture), and maps to Qt's 0 to 100 by
// rounding; values outside the scale are clamped. A null image gives no bytes.
QByteArray jpegRepresentation(const QImage &image, double compressionQuality);

// The same on a worker thread, so a large picture does not hold up the run
// loop; `done` gets the bytes on the main thread, unless `context` has gone
// by then.
void jpegRepresentationAsync(const QImage &image, double compressionQuality, QObject *context,
                             std::function<void(const QByteArray &)> done);
// The same for a picked picture, decoded at full size on the worker too; no
// bytes once it can no longer be read.
void jpegRepresentationAsync(const PickedImage &image, double compressionQuality, QObject *context,
                             std::function<void(const QByteArray &)> done);

// The phone's quality as Qt's 0 to 100.
int jpegQuality(double compressionQuality);

} // namespace platform
