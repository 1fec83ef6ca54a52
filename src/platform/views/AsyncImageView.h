#pragma once

#include "platform/http/Download.h"

#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace platform {

// Shows the image at a URL, downloaded in the background (platform::Download),
// and a placeholder until it has arrived. Only http and https URLs are loaded: the
// URLs come from the server, and another scheme could read local files.
// Pictures are decoded off the main thread, raster formats only and within
// the decoder's size bound; one larger than the view needs is decoded down
// to twice the view's size in points. Loaded images are kept in a small memory cache by URL, so
// a recycled list row shows a seen image at once. A failed load, a refused URL or data that
// is no image leaves the placeholder.
class AsyncImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { AspectFill, AspectFit, ScaleToFill };

    explicit AsyncImageView(QWidget *parent = nullptr);
    ~AsyncImageView() override;

    void setPlaceholder(const QPixmap &placeholder);
    QPixmap placeholder() const { return placeholder_; }
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // Starts loading (cancelling this view's earlier load); an empty URL
    // just shows the placeholder.
    void setImageURL(const QUrl &url);
    QUrl imageURL() const { return url_; }
    // Cancels this view's pending load; the view keeps what it shows.
    void cancelLoads();

    bool isLoading() const { return download_.isRunning() || decoding_; }
    // The loaded image, or a null pixmap while the placeholder shows.
    QPixmap image() const { return image_; }

    // With taps on, a press and release inside the view emits tapped().
    void setTapEnabled(bool on) { tapEnabled_ = on; }
    bool isTapEnabled() const { return tapEnabled_; }

    static void clearCache();
    // Whether a URL may be loaded at all (http or https with a host).
    static bool isLoadable(const QUrl &url);

signals:
    void imageLoaded(const QUrl &url);
    void loadFailed(const QUrl &url);
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void downloaded(const DownloadResult &result);
    void decode(const QUrl &url, const QByteArray &bytes);
    // What a decoded picture must cover; empty for a view without a size.
    QSize decodeBound() const;

    QUrl url_;
    QPixmap placeholder_;
    QPixmap image_;
    ContentMode mode_ = ContentMode::AspectFill;
    Download download_;
    quint64 load_ = 0; // counts loads, so a late decode of an earlier one is dropped
    bool decoding_ = false;
    bool tapEnabled_ = false;
    bool pressed_ = false;
};

} // namespace platform
