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
    bool scaledDown = false; // decoded smaller than the picture is
    bool isNull() const { return image.isNull(); }
};

// Decoding of pictures from the server and from the user's files. Only
// raster formats are read (a vector picture can take any time to draw),
// judged by the content, not by a name; a picture whose header gives no size
// or too many pixels is refused before any pixel is decoded: more than
// `maxDecodePixels` for JPEG, which decodes scaled down directly, more than
// `maxFullDecodePixels` for the others, which decode at full size first.
// Pictures come upright (by their orientation tag). With a `bound`, a larger
// picture is decoded down to it (keeping its proportions unless `mode` says
// otherwise), which JPEG does while decoding, far cheaper than full size.
// Safe on any thread.
namespace images {

extern qint64 maxDecodePixels;     // 40 megapixels
extern qint64 maxFullDecodePixels; // 16 megapixels

bool isRasterFormat(const QByteArray &format);
DecodedImage decode(QIODevice *device, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
DecodedImage decodeData(const QByteArray &bytes, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
DecodedImage decodeFile(const QString &path, QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
// Whether a file is a picture that decode() would read, from its header only.
bool isDecodableFile(const QString &path);

// Writes a decoded picture into `folder` as the client encodes it, never
// as bytes that came from elsewhere: a JPEG again as JPEG, any other format
// as PNG, under a name the client makes ("IMG_20140301_093000.jpg", with a
// number added when taken). The file is created new, never over an existing
// one or through a link. Returns its path, or nothing when it could not be
// written.
QString writePicture(const DecodedImage &picture, const QString &folder);

// The user's Pictures folder: where the photo library looks and saved
// pictures go. Tests point it at a folder of their own; empty is the
// system's.
QString picturesFolder();
void setPicturesFolder(const QString &folder);

// The threads pictures are decoded on: two, so a burst of pictures neither
// takes every core nor holds many large decodes in memory at once.
QThreadPool *decodePool();

} // namespace images
} // namespace platform
