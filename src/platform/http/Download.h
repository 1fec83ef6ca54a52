#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What a download brought: the body of a 200 reply, or why there is none.
struct DownloadResult {
    QByteArray bytes;
    QString error; // null when the download succeeded
    bool ok() const { return error.isNull(); }
};

// A GET of a picture or a voice note on the one HTTP road (HttpClient): sent
// once, bounded, timed out, http and https only, in the client's queue of
// four. A Download is a handle: its copies share one transfer, which stops
// and reports nothing once cancel() is called or the last handle goes, so a
// view that is gone or shows another URL holds no place in the queue.
class Download {
public:
    using Handler = std::function<void(const DownloadResult &)>;

    Download() = default;

    // Starts a GET of `url`. The handler runs once on the main thread, never
    // inside get(), unless the download is cancelled first; a URL that may
    // not be fetched fails the same way. `maxBytes` (0: the client's bound)
    // fails a longer body before more of it is read.
    static Download get(const QUrl &url, Handler handler, qsizetype maxBytes = 0);

    void cancel();
    bool isRunning() const;

    static int timeoutMs;  // 5 s without a byte sent or received
    static int deadlineMs; // 30 s for the whole download

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Downloaded bodies by URL, the least recently used dropped first; never
// more than its capacity in all, and a body larger than that is not kept.
class ByteCache {
public:
    explicit ByteCache(qint64 capacityBytes) : cache_(capacityBytes) {}

    std::optional<QByteArray> bytes(const QUrl &url) const;
    void insert(const QUrl &url, const QByteArray &bytes);
    void clear() { cache_.clear(); }
    void setCapacityBytes(qint64 bytes) { cache_.setMaxCost(qMax<qint64>(0, bytes)); }
    qint64 capacityBytes() const { return cache_.maxCost(); }
    qint64 sizeBytes() const { return cache_.totalCost(); }

private:
    mutable QCache<QUrl, QByteArray> cache_; // cost in bytes
};

} // namespace platform
