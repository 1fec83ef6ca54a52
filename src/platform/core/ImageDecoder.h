#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;
class QThreadPool;

namespace platform {

// A decoded picture and the format its bytes were in ("png", "jpeg", ...).
struct DecodedImage {
    QImage image;
    QByteArray format;
    bool isNull() const { return image.isNull(); }
};

// Decoding of pictures from the server and from the user's files. Only
// raster formats are read (a vector picture can take any time to draw),
// judged by the content, not by a name; a picture whose header gives no size
// or more than `maxDecodePixels` is refused before any pixel is decoded.
// Pictures come upright (by their orientation tag). With a `bound`, a larger
// picture is decoded down to it (keeping its proportions unless `mode` says
// otherwise), which JPEG does while decoding, far cheaper than full size.
// Safe on any thread.
namespace images {

extern qint64 maxDecodePixels; // 40 megapixels

bool isRasterFormat(const QByteArray &format);
DecodedImage decode(QIODevice *device, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
DecodedImage decodeData(const QByteArray &bytes, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
DecodedImage decodeFile(const QString &path, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
// Whether a file is a picture that decode() would read, from its header only.
bool isDecodableFile(const QString &path);

// The threads pictures are decoded on: two, so a burst of pictures neither
// takes every core nor holds many large decodes in memory at once.
QThreadPool *decodePool();

} // namespace images
} // namespace platform
