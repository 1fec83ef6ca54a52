#include "platform/views/AsyncImageView.h"

#include "platform/core/Background.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/Log.h"

#include <QCache>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
// Cost in kilobytes of decoded pixels; about 16 MB of images.
constexpr int kCacheKilobytes = 16 * 1024;
// Larger replies are not images we show; stop reading them.
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;

// Pictures larger than a view needs are decoded down to this many pixels
// per point of the view, which a JPEG decoder does far faster than full size.
constexpr int kPixelsPerPoint = 2;

// A decoded image; `bound` is the size it was decoded down to cover, or
// empty when it holds the picture at full size.
struct Decoded {
    QPixmap pixmap;
    QSize bound;
    bool serves(const QSize &want) const
    {
        return bound.isEmpty() || (!want.isEmpty() && bound.width() >= want.width() && bound.height() >= want.height());
    }
};

QCache<QUrl, Decoded> &cache()
{
    static QCache<QUrl, Decoded> c(kCacheKilobytes);
    return c;
}
} // namespace

AsyncImageView::AsyncImageView(QWidget *parent) : QWidget(parent)
{}

AsyncImageView::~AsyncImageView()
{
    cancelLoads();
}

void AsyncImageView::clearCache()
{
    cache().clear();
}

bool AsyncImageView::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void AsyncImageView::setPlaceholder(const QPixmap &placeholder)
{
    placeholder_ = placeholder;
    update();
}

void AsyncImageView::setContentMode(ContentMode mode)
{
    mode_ = mode;
    update();
}

void AsyncImageView::setImageURL(const QUrl &url)
{
    cancelLoads();
    url_ = url;
    image_ = QPixmap();
    update();
    if (url.isEmpty())
        return;
    if (!isLoadable(url)) {
        log(QStringLiteral("AsyncImageView: %1 refused: not an http or https URL").arg(url.toString()));
        emit loadFailed(url);
        return;
    }
    if (const Decoded *cached = cache().object(url); cached && cached->serves(decodeBound())) {
        image_ = cached->pixmap;
        emit imageLoaded(url);
        return;
    }
    // The handle goes with the view, and with it the transfer.
    download_ = Download::get(
        url, [this](const DownloadResult &result) { downloaded(result); }, kMaxImageBytes);
}

void AsyncImageView::cancelLoads()
{
    // A running decode finishes on its thread; its result is dropped.
    ++load_;
    decoding_ = false;
    download_.cancel();
}

void AsyncImageView::downloaded(const DownloadResult &result)
{
    const QUrl url = url_;
    if (!result.ok()) {
        log(QStringLiteral("AsyncImageView: %1 failed: %2").arg(url.toString(), result.error));
        emit loadFailed(url);
        return;
    }
    decode(url, result.bytes);
}

// Off the main thread, bounded like every picture from the server; the
// result is dropped if the view has moved on to another load by then.
void AsyncImageView::decode(const QUrl &url, const QByteArray &bytes)
{
    const QSize bound = decodeBound();
    const quint64 load = ++load_;
    decoding_ = true;
    runInBackground(
        images::decodePool(), this,
        [bytes, bound] { return images::decodeData(bytes, bound, Qt::KeepAspectRatioByExpanding); },
        [this, url, bound, load](const DecodedImage &decoded) {
            if (load != load_)
                return;
            decoding_ = false;
            if (decoded.isNull()) {
                log(QStringLiteral("AsyncImageView: %1 is no image").arg(url.toString()));
                emit loadFailed(url);
                return;
            }
            image_ = QPixmap::fromImage(decoded.image);
            cache().insert(url, new Decoded{image_, decoded.scaledDown ? bound : QSize()},
                           qMax<qsizetype>(1, qsizetype(decoded.image.sizeInBytes() / 1024)));
            update();
            emit imageLoaded(url);
        });
}

QSize AsyncImageView::decodeBound() const
{
    return size().isEmpty() ? QSize() : size() * kPixelsPerPoint;
}

void AsyncImageView::mousePressEvent(QMouseEvent *event)
{
    if (!tapEnabled_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
}

void AsyncImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!tapEnabled_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap)
        emit tapped();
}

void AsyncImageView::paintEvent(QPaintEvent *)
{
    const QPixmap &pixmap = image_.isNull() ? placeholder_ : image_;
    if (pixmap.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    QSizeF size = pixmap.size();
    if (mode_ == ContentMode::ScaleToFill) {
        size = QSizeF(this->size());
    } else {
        size.scale(QSizeF(this->size()),
                   mode_ == ContentMode::AspectFill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    }
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

} // namespace platform
