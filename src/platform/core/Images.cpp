#include "platform/core/Images.h"

#include "platform/core/Bundle.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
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
    return QFile::exists(png) ? png : QString();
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
