#pragma once

#include "platform/http/Download.h"
#include "platform/screens/ViewController.h"
#include "platform/views/ScrollView.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QAbstractButton;

namespace platform {

class PhotoBrowser;
class PhotoPage;

// One photo of the browser, by URL (http or https only).
struct Photo {
    QUrl url;
};

class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual int numberOfPhotosInPhotoBrowser(PhotoBrowser *browser) = 0;
    // None past the end.
    virtual std::optional<Photo> photoAtIndex(PhotoBrowser *browser, int index) = 0;
};

// The downloaded bytes of photos by URL, shared by all browsers, so a photo
// seen once opens without a download. Bounded by its capacity in bytes.
class PhotoDownloadCache : public ByteCache {
public:
    static PhotoDownloadCache &shared();

private:
    PhotoDownloadCache();
};

// A full-screen browser of photos given by URL, one page each, paged
// sideways, opening at a chosen index. Only the current page and its two
// neighbours exist (their addresses asked of the data source when they
// come), so any number of photos opens at once; their pictures are decoded
// on a worker thread, scaled to the screen, so paging never waits for a
// decode. The action button offers to save the current photo.
class PhotoBrowser : public ViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    // The data source is asked for the count at each reload and for a
    // photo when its page comes; the browser does not keep it alive.
    explicit PhotoBrowser(std::weak_ptr<PhotoBrowserDataSource> dataSource);
    ~PhotoBrowser() override;

    void setDisplayActionButton(bool on) { displayActionButton_ = on; }
    bool displaysActionButton() const { return displayActionButton_; }
    // The page shown first; an index outside the photos opens at the nearest.
    void setInitialPageIndex(int index) { initialIndex_ = index; }

    int numberOfPhotos() const { return count_; }
    int currentIndex() const { return current_; }
    void setCurrentPhotoIndex(int index, bool animated = false);
    void reloadData();

    // What is held and shown, for the screens' tests and the benchmarks.
    int decodedCount() const;
    int pageCount() const { return int(slots_.size()); }
    bool isShowingPicture(int index) const;
    QImage pictureAt(int index) const;
    QAbstractButton *actionButton() const { return actionButton_; }
    ScrollView *pagingView() const { return pager_; }

    // Pictures are decoded to fit this many times the page size.
    static int decodeScale;      // 2
    static qint64 maxPhotoBytes; // larger downloads fail; at most the HTTP client's bound

    void scrollViewDidScroll(ScrollView *view) override;
    void scrollViewDidEndDragging(ScrollView *view, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *view) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *view) override;

signals:
    void currentIndexChanged(int index);
    // The decoded picture of `index` has been put on its page.
    void pictureShown(int index);
    // The photo of `index` could not be loaded or is no picture.
    void pictureFailed(int index);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A page that exists: the current one or a neighbour.
    struct Slot {
        QUrl url;
        PhotoPage *page = nullptr;
        Download download;
        QPointer<QObject> decode; // the watcher of a running decode
        bool failed = false;
    };

    void layoutPages();
    // The pager's content holds at most three pages, from `base_`; at rest
    // it moves along so the current page has its neighbours on both sides.
    int baseFor(int index) const;
    void recentre();
    void setCurrent(int index);
    void updateTitle();
    void updateWindow();
    void load(int index);
    void unload(int index);
    void drop(int index);
    Slot *slotAt(int index);
    const Slot *slotAt(int index) const;
    void downloaded(int index, const DownloadResult &result);
    void decode(int index, const QByteArray &bytes);
    void decoded(int index, const QImage &image);
    void fail(int index);
    void saveCurrent();
    QSize decodeBox() const;

    std::weak_ptr<PhotoBrowserDataSource> dataSource_;
    QHash<int, Slot> slots_;
    int count_ = 0;
    int base_ = 0;
    ScrollView *pager_ = nullptr;
    QAbstractButton *actionButton_ = nullptr;
    int initialIndex_ = 0;
    int current_ = 0;
    bool displayActionButton_ = false;
};

} // namespace platform
