#pragma once

#include <QUrl>

// Pictures named by the server load from web addresses only: a file: or
// resource address would show the device's own files.
inline bool isWebImageURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
