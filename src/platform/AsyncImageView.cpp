/*
 * Shows one picture fetched over http or https, or a placeholder while it has none. setImageURL
 * drops the previous load and picture, then takes the new one from a pixmap cache shared by the
 * views or starts a GET that ends in finished(). reply_ marks the one load that still counts. The
 * outcome is told by imageLoaded or loadFailed, which may be emitted before setImageURL returns,
 * so connect to them first.
 */
#include "platform/AsyncImageView.h"

#include "platform/Log.h"

#include <QCache>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

namespace platform {

namespace {
// Cost in kilobytes of decoded pixels; about 16 MB of images.
constexpr int kCacheKilobytes = 16 * 1024;
// Larger replies are not images we show; stop reading them.
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;

QCache<QUrl, QPixmap> &cache()
{
    static QCache<QUrl, QPixmap> c(kCacheKilobytes);
    return c;
}

QNetworkAccessManager *network()
{
    // The application object owns the manager and deletes it; the QPointer then turns null, so no
    // dangling pointer is handed out.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}
} // namespace

AsyncImageView::AsyncImageView(QWidget *parent) : QWidget(parent) {}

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
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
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
    if (const QPixmap *cached = cache().object(url)) {
        // Copied before the signal, since a handler that fills or clears the cache may delete the
        // cached pixmap.
        image_ = *cached;
        emit imageLoaded(url);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network()->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so an oversized image reaches finished() and is
        // reported by loadFailed.
        if (received > kMaxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void AsyncImageView::cancelLoads()
{
    if (!reply_)
        return;
    QNetworkReply *reply = reply_;
    reply_ = nullptr;
    // Disconnected first because abort() emits finished at once, which would otherwise call back
    // into this view.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void AsyncImageView::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_ = nullptr;
    // A copy, because a handler of the signals below may call setImageURL and change url_.
    const QUrl url = url_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and is judged by its error alone; a 204 counts as
    // failed.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        log(QStringLiteral("AsyncImageView: %1 failed: %2").arg(url.toString(), reply->errorString()));
        emit loadFailed(url);
        return;
    }
    QImage decoded;
    if (!decoded.loadFromData(reply->readAll())) {
        log(QStringLiteral("AsyncImageView: %1 is no image").arg(url.toString()));
        emit loadFailed(url);
        return;
    }
    image_ = QPixmap::fromImage(decoded);
    // The cost is at least 1, so tiny images count too. A 3000 x 2000 picture at 4 bytes a pixel
    // costs 23437, above the limit of 16384: QCache drops it at once, but image_ still shows it.
    cache().insert(url, new QPixmap(image_),
                   qMax<qsizetype>(1, qsizetype(decoded.sizeInBytes() / 1024)));
    update();
    emit imageLoaded(url);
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
    // A tap needs both press and release inside the view; dragging out before letting go cancels
    // it.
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
        // A 200 x 100 picture in a 100 x 100 view becomes 200 x 100 at x = -50 with AspectFill,
        // its sides clipped, and otherwise 100 x 50 at y = 25.
        size.scale(QSizeF(this->size()), mode_ == ContentMode::AspectFill ? Qt::KeepAspectRatioByExpanding
                                                                          : Qt::KeepAspectRatio);
    }
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

} // namespace platform
