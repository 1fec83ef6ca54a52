#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// A picture the image picker handed out: a file of the photo library or a
// camera shot. Cheap to copy: a library photo is decoded only when asked,
// at the size asked, so picking one never decodes it on the main thread.
class PickedImage {
public:
    PickedImage() = default;
    static PickedImage fromFile(const QString &path);
    static PickedImage fromImage(const QImage &image);

    bool isNull() const { return path_.isEmpty() && image_.isNull(); }
    QString filePath() const { return path_; }

    // The picture upright, scaled down to `bound` under `mode` if it is
    // larger (full size without a bound); null once the file has gone or is
    // no picture. Safe on any thread; slow for a large photo.
    QImage decode(QSize bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio) const;

private:
    QString path_;
    QImage image_;
};

} // namespace platform
