#pragma once

#include <QMargins>
#include <QPixmap>
#include <QString>

namespace platform {

// Named images of the application bundle (":/images/NAME.svg", ".png" or
// ".pixels"), drawn at their own size in points. A missing name gives a
// null pixmap.
namespace Images {

QPixmap named(const QString &name);
// How many rendered images are kept (the bundle's, each once).
int keptCount();

// The active skin prefix that fills "%@" in skin image names
// ("%@_list_bg" -> "new_list_bg").
void setSkinName(const QString &skin);
QString skinName();
QString skinned(const QString &format);
inline QPixmap skin(const QString &format)
{
    return named(skinned(format));
}

bool exists(const QString &name);

// The image drawn at `size` with its corners kept and its edges and middle
// stretched between the caps (the phone platform's stretchable image).
QPixmap stretched(const QPixmap &image, const QSize &size, const QMargins &caps);

} // namespace Images
} // namespace platform
