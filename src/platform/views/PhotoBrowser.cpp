/*
 * Pages through photos sideways while holding widgets for just the current photo and its
 * neighbours. The slots, keyed by photo index, are the shared state: updateWindow() creates and
 * drops them as the current index moves, and load() takes each through download or cache, then a
 * decode on the worker pool, to its page. The pager's content is a window of up to three pages
 * starting at photo base_, so photo indexes and scroll offsets are converted through base_. Scroll
 * callbacks change the current index while the content moves, and the window itself shifts when
 * the pager is at rest.
 */
#include "platform/views/PhotoBrowser.h"

#include "platform/core/Background.h"
#include "platform/core/Device.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/Toast.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPainter>
#include <QPromise>
#include <QResizeEvent>

#include <cmath>

namespace platform {

int PhotoBrowser::decodeScale = 2;
qint64 PhotoBrowser::maxPhotoBytes = HttpClient::maxReplyBytes;

namespace {
constexpr qint64 kDefaultCacheBytes = 64 * 1024 * 1024;
// The current page and one on either side, which is also how far updateWindow() keeps slots.
constexpr int kContentPages = 3;
} // namespace

// One page: the picture fitted to the page on black, or a note while it
// loads or when it could not be shown.
class PhotoPage : public QWidget {
public:
    explicit PhotoPage(QWidget *parent) : QWidget(parent) {}

    void setImage(const QImage &image)
    {
        image_ = image;
        failed_ = false;
        update();
    }
    void setFailed()
    {
        image_ = QImage();
        failed_ = true;
        update();
    }
    void clear()
    {
        image_ = QImage();
        failed_ = false;
        update();
    }
    const QImage &image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (image_.isNull()) {
            p.setPen(QColor(153, 153, 153));
            p.drawText(rect(), Qt::AlignCenter,
                       failed_ ? QStringLiteral("图片加载失败") : QStringLiteral("正在加载..."));
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = image_.size();
        // Fits the whole picture in the page and centres it: a 400 by 200 picture on a 300 by 600
        // page is drawn 300 by 150, starting 225 down.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.drawImage(target, image_);
    }

private:
    QImage image_;
    bool failed_ = false;
};

PhotoDownloadCache &PhotoDownloadCache::shared()
{
    static PhotoDownloadCache cache;
    return cache;
}

PhotoDownloadCache::PhotoDownloadCache() : ByteCache(kDefaultCacheBytes)
{}

PhotoBrowser::PhotoBrowser(std::weak_ptr<PhotoBrowserDataSource> dataSource) : dataSource_(std::move(dataSource))
{
    // A part of the platform, not a screen of the application's own.
    setReportsPageViews(false);
}

PhotoBrowser::~PhotoBrowser()
{
    // keys() returns a copy, which lets drop() remove entries from the hash during the loop.
    for (int i : slots_.keys())
        drop(i);
}

void PhotoBrowser::viewDidLoad()
{
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, Qt::black);
    root->setPalette(pal);

    pager_ = new ScrollView(root);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setAlwaysBounceHorizontal(true);
    pager_->setDelegate(this);
    root->installEventFilter(this);

    // Read once, here: setDisplayActionButton() has to be called before the view loads to have an
    // effect.
    if (displayActionButton_) {
        auto *button = new ImageBarButton(QStringLiteral("photo_action"));
        connect(button, &QAbstractButton::clicked, this, [this] {
            auto *sheet =
                new CustomActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("保存图片")});
            sheet->setHandler([this, sheet](int index) {
                // The handler runs on behalf of the sheet, so the sheet is deleted later rather
                // than under its own call. Index 0 is the save entry; other choices just close.
                sheet->deleteLater();
                if (index == 0)
                    saveCurrent();
            });
            NavigationController *nav = navigationController();
            sheet->showInView(nav ? nav->view() : view());
        });
        actionButton_ = button;
        navigationItem().rightItems = {BarButtonItem::custom(button)};
    }

    // The initial index is read just this once. It goes in before reloadData(), which clamps it to
    // the photos there are: 9 with four photos opens at 3. The pager must exist by now, since the
    // pages are created inside its content view.
    current_ = initialIndex_;
    reloadData();
}

void PhotoBrowser::reloadData()
{
    for (int i : slots_.keys())
        drop(i);
    const std::shared_ptr<PhotoBrowserDataSource> source = dataSource_.lock();
    // A data source that is gone, or a negative count, is treated as no photos.
    count_ = source ? qMax(0, source->numberOfPhotosInPhotoBrowser(this)) : 0;
    current_ = count_ == 0 ? 0 : qBound(0, current_, count_ - 1);
    // Set before updateWindow(), which places new pages relative to base_. The clamping above
    // changes current_ without emitting currentIndexChanged.
    base_ = baseFor(current_);
    updateWindow();
    layoutPages();
}

int PhotoBrowser::baseFor(int index) const
{
    // Puts the current page in the middle except at the ends. With ten photos, index 5 gives 4,
    // index 0 gives 0 and index 9 gives 7; with three photos or fewer the base stays 0.
    return qBound(0, index - 1, qMax(0, count_ - kContentPages));
}

void PhotoBrowser::layoutPages()
{
    if (!pager_)
        return;
    const QSize size = view()->size();
    pager_->setGeometry(QRect(QPoint(0, 0), size));
    // Positions are relative to the window: with base_ 4 and a width of 300, photo 5 lies at x
    // 300, and the offset set below for it is 300 too.
    for (auto it = slots_.cbegin(); it != slots_.cend(); ++it)
        it->page->setGeometry((it.key() - base_) * size.width(), 0, size.width(), size.height());
    pager_->setContentSize(QSize(size.width() * qMin(count_, kContentPages), size.height()));
    pager_->setContentOffset(QPointF((current_ - base_) * size.width(), 0));
    updateTitle();
}

void PhotoBrowser::recentre()
{
    // Shifting under a moving finger or a running deceleration would disturb the scroll, so this
    // waits for rest. After paging from photo 5 to 6 with base_ 4 and a width of 300, base_
    // becomes 5 and the offset goes from 600 to 300.
    if (!pager_ || pager_->isDragging() || pager_->isDecelerating() || baseFor(current_) == base_)
        return;
    // The same page stays on screen: the content moves under it.
    base_ = baseFor(current_);
    layoutPages();
}

bool PhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // Pages and offset are in pixels of the old size, so both are laid out again for the same
    // current photo. The event is still passed on.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutPages();
    return ViewController::eventFilter(watched, event);
}

void PhotoBrowser::updateTitle()
{
    setTitle(count_ == 0 ? QString() : QStringLiteral("%1 / %2").arg(current_ + 1).arg(count_));
}

void PhotoBrowser::setCurrentPhotoIndex(int index, bool animated)
{
    // Holds until the first reloadData() as well, so a starting page is chosen with
    // setInitialPageIndex() instead.
    if (count_ == 0)
        return;
    index = qBound(0, index, count_ - 1);
    // Animation is possible only to a page inside the present content window. base_ stays put
    // during the move, and scrollViewDidEndScrollingAnimation() recentres afterwards.
    if (pager_ && animated && index >= base_ && index < base_ + kContentPages) {
        pager_->setContentOffset(QPointF((index - base_) * pager_->width(), 0), true);
        setCurrent(index);
        return;
    }
    // Pages created by this call are placed by the old base_; layoutPages() then moves them all to
    // the new one.
    setCurrent(index);
    base_ = baseFor(current_);
    layoutPages();
}

void PhotoBrowser::setCurrent(int index)
{
    // Scrolling calls this continually, so the signal and the window update are kept to real
    // changes of page.
    if (index == current_)
        return;
    current_ = index;
    updateTitle();
    // The window is updated before the signal, so a listener already finds the new current page in
    // place.
    updateWindow();
    emit currentIndexChanged(current_);
}

void PhotoBrowser::scrollViewDidScroll(ScrollView *view)
{
    // The index changes halfway between pages: with base_ 4 and a width of 300, offset 440 still
    // gives photo 5 and 460 gives 6. The bound below covers bouncing past the first or last photo.
    if (view != pager_ || pager_->width() <= 0 || count_ == 0)
        return;
    // The page that covers the middle of the screen is the current one.
    setCurrent(qBound(0, base_ + int(std::floor(view->contentOffset().x() / view->width() + 0.5)), count_ - 1));
}

void PhotoBrowser::scrollViewDidEndDragging(ScrollView *view, bool willDecelerate)
{
    // A drag that ends without momentum has no deceleration to wait for, so the window shifts now.
    if (!willDecelerate)
        recentre();
    Q_UNUSED(view);
}

void PhotoBrowser::scrollViewDidEndDecelerating(ScrollView *view)
{
    // Settles the current index from the final offset first, because recentre() works out the new
    // base from it.
    scrollViewDidScroll(view);
    recentre();
}

void PhotoBrowser::scrollViewDidEndScrollingAnimation(ScrollView *view)
{
    scrollViewDidScroll(view);
    recentre();
}

// The current page first, then its neighbours; every other page is dropped.
void PhotoBrowser::updateWindow()
{
    // Dropping first frees the pages and stops the downloads that are no longer wanted before new
    // ones start.
    for (int i : slots_.keys())
        if (qAbs(i - current_) > 1)
            drop(i);
    const std::shared_ptr<PhotoBrowserDataSource> source = dataSource_.lock();
    for (int i : {current_, current_ + 1, current_ - 1}) {
        if (i < 0 || i >= count_)
            continue;
        if (!slots_.contains(i)) {
            // The address is asked for only when the slot is created. A missing photo or data
            // source leaves an empty URL, which then meets the check in load().
            const std::optional<Photo> photo = source ? source->photoAtIndex(this, i) : std::nullopt;
            Slot slot;
            slot.url = photo ? photo->url : QUrl();
            slot.page = new PhotoPage(pager_->contentView());
            const QSize size = pager_->size();
            slot.page->setGeometry((i - base_) * size.width(), 0, size.width(), size.height());
            slot.page->show();
            slots_.insert(i, slot);
        }
        // Called for pages that already existed too; load() returns at once for those that are
        // finished, busy or failed.
        load(i);
    }
}

PhotoBrowser::Slot *PhotoBrowser::slotAt(int index)
{
    auto it = slots_.find(index);
    return it == slots_.end() ? nullptr : &it.value();
}

const PhotoBrowser::Slot *PhotoBrowser::slotAt(int index) const
{
    auto it = slots_.find(index);
    return it == slots_.end() ? nullptr : &it.value();
}

void PhotoBrowser::load(int index)
{
    // The slot must exist: operator[] would otherwise insert one with a null page.
    Slot &slot = slots_[index];
    // A failed page is not retried while it stays in the window, only after drop() and a new slot.
    if (slot.page->hasImage() || slot.download.isRunning() || slot.decode || slot.failed)
        return;
    if (!AsyncImageView::isLoadable(slot.url)) {
        log(QStringLiteral("PhotoBrowser: %1 refused: not an http or https URL").arg(slot.url.toString()));
        fail(index);
        return;
    }
    if (const std::optional<QByteArray> bytes = PhotoDownloadCache::shared().bytes(slot.url)) {
        decode(index, *bytes);
        return;
    }
    // Cancelled by unload(), so the handler only ever hears of this slot.
    slot.download = Download::get(
        slot.url, [this, index](const DownloadResult &result) { downloaded(index, result); }, maxPhotoBytes);
}

void PhotoBrowser::unload(int index)
{
    Slot &slot = slots_[index];
    slot.download.cancel();
    // A running decode finishes on its thread; its result is dropped.
    delete slot.decode.data();
    slot.decode = nullptr;
    slot.failed = false;
    slot.page->clear();
}

// A page that leaves the window goes with its download and decode; it is
// tried again when it comes back.
void PhotoBrowser::drop(int index)
{
    if (!slots_.contains(index))
        return;
    // Must come before the slot is taken out, as it looks the slot up to stop its download and
    // decode.
    unload(index);
    delete slots_.take(index).page;
}

void PhotoBrowser::downloaded(int index, const DownloadResult &result)
{
    const Slot *slot = slotAt(index);
    if (!slot)
        return;
    if (!result.ok()) {
        log(QStringLiteral("PhotoBrowser: %1 failed: %2").arg(slot->url.toString(), result.error));
        fail(index);
        return;
    }
    // Stored before the bytes are known to be a picture. While the cache holds them, coming back
    // to the page or saving it needs no second download.
    PhotoDownloadCache::shared().insert(slot->url, result.bytes);
    decode(index, result.bytes);
}

QSize PhotoBrowser::decodeBox() const
{
    // The screen size serves when there is no pager or its size is empty. With a decodeScale of 2,
    // a 400 by 800 page gives a box of 800 by 1600.
    const QSize page = pager_ && !pager_->size().isEmpty() ? pager_->size() : Device::current().screenSize();
    return page * decodeScale;
}

void PhotoBrowser::decode(int index, const QByteArray &bytes)
{
    // QPromise can only be moved, while the pool's task must be copyable, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    auto *watcher = new QFutureWatcher<QImage>(this);
    // The watcher also identifies this decode: the handler ignores a result whose watcher is no
    // longer the slot's.
    slots_[index].decode = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, index, watcher] {
        watcher->deleteLater();
        Slot *slot = slotAt(index);
        if (!slot || slot->decode != watcher)
            return;
        slot->decode = nullptr;
        // A future that finished without a result becomes a null image, which decoded() reports as
        // a failure.
        decoded(index, watcher->future().resultCount() > 0 ? watcher->result() : QImage());
    });
    // Set after connecting, so that finished cannot be missed.
    watcher->setFuture(future);
    const QSize box = decodeBox();
    // The task captures the bytes and the box but not the browser, so it may outlive both page and
    // browser.
    images::decodePool()->start([promise, bytes, box] {
        promise->addResult(images::decodeData(bytes, box).image);
        promise->finish();
    });
}

void PhotoBrowser::decoded(int index, const QImage &image)
{
    if (image.isNull()) {
        log(QStringLiteral("PhotoBrowser: %1 is no image").arg(slots_[index].url.toString()));
        fail(index);
        return;
    }
    slots_[index].page->setImage(image);
    emit pictureShown(index);
}

void PhotoBrowser::fail(int index)
{
    // An address refused in load() gets here synchronously, so pictureFailed can be emitted while
    // reloadData() or a page change is still running.
    slots_[index].failed = true;
    slots_[index].page->setFailed();
    emit pictureFailed(index);
}

int PhotoBrowser::decodedCount() const
{
    int n = 0;
    for (const Slot &slot : slots_)
        n += slot.page->hasImage() ? 1 : 0;
    return n;
}

bool PhotoBrowser::isShowingPicture(int index) const
{
    const Slot *slot = slotAt(index);
    return slot && slot->page->hasImage();
}

QImage PhotoBrowser::pictureAt(int index) const
{
    return isShowingPicture(index) ? slotAt(index)->page->image() : QImage();
}

// Saves the current photo among the user's pictures: decoded from its
// downloaded file (or, once that has left the cache, the picture on its
// page) and written by the client, so bytes that are no picture never land
// there, whatever their name.
void PhotoBrowser::saveCurrent()
{
    const Slot *current = slotAt(current_);
    if (!current)
        return;
    // Bytes, picture and folder are gathered here and captured by value, so paging on during the
    // save does not change what is written.
    const std::optional<QByteArray> bytes = PhotoDownloadCache::shared().bytes(current->url);
    const QImage shown = current->page->image();
    const QString dir = images::picturesFolder();
    runInBackground(
        images::decodePool(), this,
        [bytes, shown, dir] {
            // The cached bytes are decoded without the page's box; the fallback is the picture
            // already scaled for the page.
            const DecodedImage picture = bytes ? images::decodeData(*bytes) : DecodedImage{shown, "png"};
            return !images::writePicture(picture, dir).isEmpty();
        },
        [this](bool saved) {
            Toast::show(view(), saved ? QStringLiteral("已保存到相册") : QStringLiteral("保存失败"));
        });
}

} // namespace platform
