#pragma once

#include <QPixmap>
#include <QString>

namespace platform {

// Named images of the application bundle (":/images/NAME.svg" or ".png"),
// drawn at their own size in points. A missing name gives a null pixmap.
namespace Images {

QPixmap named(const QString &name);

// The active skin prefix that fills "%@" in skin image names
// ("%@_list_bg" -> "new_list_bg").
void setSkinName(const QString &skin);
QString skinName();
QString skinned(const QString &format);
inline QPixmap skin(const QString &format) { return named(skinned(format)); }

bool exists(const QString &name);

} // namespace Images
} // namespace platform
