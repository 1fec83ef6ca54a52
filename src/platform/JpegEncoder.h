#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// The platform's JPEG encoder. The quality is on the phone's scale, 0.0
// (smallest file) to 1.0 (best picture), and maps to Qt's 0 to 100 by
// rounding; values outside the scale are clamped. A null image gives no bytes.
QByteArray jpegRepresentation(const QImage &image, double compressionQuality);

// The phone's quality as Qt's 0 to 100.
int jpegQuality(double compressionQuality);

} // namespace platform
