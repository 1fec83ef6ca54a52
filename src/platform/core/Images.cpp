#include "platform/core/Images.h"

#include "platform/core/Bundle.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QtEndian>
#include <qdrawutil.h>

namespace platform::Images {
namespace {
QString &skinNameStorage()
{
    static QString s = QStringLiteral("new");
    return s;
}

QString pathOf(const QString &name)
{
    Bundle::initResources();
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    if (QFile::exists(svg))
        return svg;
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(png))
        return png;
    const QString pixels = QStringLiteral(":/images/%1.pixels").arg(name);
    return QFile::exists(pixels) ? pixels : QString();
}

// Raw pixels (the launch pictures): two little-endian 32-bit words, width
// and height, then the rows in premultiplied ARGB32. Unlike a PNG they
// show without the image reader, which first loads every image-format
// plugin, and without decoding.
QPixmap fromPixels(const QString &path)
{
    QResource resource(path);
    const QByteArray bytes = resource.uncompressedData();
    if (bytes.size() < 8)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 width = qFromLittleEndian<quint32>(data);
    const quint32 height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        quint64(bytes.size()) != 8 + 4ull * width * height)
        return {};
    const QImage rows(data + 8, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(rows); // a copy: `bytes` goes at the end
}
} // namespace

// Rendered once each: only the bundle's own images are kept, so names that
// come from elsewhere (a server's icon names) cannot grow the cache.
namespace {
QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> images;
    return images;
}
} // namespace

QPixmap named(const QString &name)
{
    QHash<QString, QPixmap> &cache = Images::cache();
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;

    QPixmap pixmap;
    const QString path = pathOf(name);
    if (path.isEmpty()) {
        log(QStringLiteral("Images: no image named %1").arg(name.left(80)));
        return pixmap;
    }
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        const QSize size = renderer.defaultSize();
        pixmap = QPixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
    } else if (path.endsWith(QLatin1String(".pixels"))) {
        pixmap = fromPixels(path);
    } else {
        pixmap.load(path);
    }
    cache.insert(name, pixmap);
    return pixmap;
}

QPixmap stretched(const QPixmap &image, const QSize &size, const QMargins &caps)
{
    QPixmap out(size);
    out.fill(Qt::transparent);
    if (image.isNull() || size.isEmpty())
        return out;
    QPainter painter(&out);
    qDrawBorderPixmap(&painter, QRect(QPoint(0, 0), size), caps, image);
    return out;
}

int keptCount()
{
    return int(cache().size());
}

bool exists(const QString &name)
{
    return !pathOf(name).isEmpty();
}

void setSkinName(const QString &skin)
{
    skinNameStorage() = skin;
}

QString skinName()
{
    return skinNameStorage();
}

QString skinned(const QString &format)
{
    QString name = format;
    return name.replace(QLatin1String("%@"), skinNameStorage());
}

} // namespace platform::Images
