/*
 * Carries a picked picture as either a path or an image; decode() reads the file afresh on each
 * call, and scales the held image otherwise.
 */
#include "platform/media/PickedImage.h"

#include "platform/core/ImageDecoder.h"

namespace platform {

PickedImage PickedImage::fromFile(const QString &path)
{
    PickedImage picked;
    picked.path_ = path;
    return picked;
}

PickedImage PickedImage::fromImage(const QImage &image)
{
    PickedImage picked;
    picked.image_ = image;
    return picked;
}

QImage PickedImage::decode(QSize bound, Qt::AspectRatioMode mode) const
{
    if (!path_.isEmpty())
        return images::decodeFile(path_, bound, mode).image;
    if (image_.isNull() || !bound.isValid() || bound.isEmpty())
        return image_;
    // With KeepAspectRatio, a 4000x3000 shot into 800x800 gives 800x600; a 400x300 one also scales
    // to 800x600, and boundedTo brings it back to 400x300.
    const QSize target =
        mode == Qt::IgnoreAspectRatio ? bound : image_.size().scaled(bound, mode).boundedTo(image_.size());
    return target == image_.size() ? image_ : image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace platform
