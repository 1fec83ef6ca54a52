/*
 * Runs a GET through the shared HttpClient and keeps finished bodies in a cache bounded by bytes.
 * The copies of a Download share one State, which holds the transfer and the handler; whichever
 * comes first, the reply, a cancel or the loss of the last handle, ends it. The cache is separate:
 * get neither reads nor fills it.
 */
#include "platform/http/Download.h"

#include "platform/http/HttpClient.h"

#include <QPointer>

namespace platform {

int Download::timeoutMs = 5000;
int Download::deadlineMs = 30000;

struct Download::State {
    QPointer<HttpTransfer> transfer;
    Handler handler;

    // Runs when the last handle goes; a transfer still under way is aborted.
    ~State()
    {
        if (transfer)
            HttpClient::instance().abort(transfer);
    }
};

Download Download::get(const QUrl &url, Handler handler, qsizetype maxBytes)
{
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.deadlineMs = deadlineMs;
    request.maxReplyBytes = maxBytes;
    HttpTransfer *t = HttpClient::instance().send(request);

    Download download;
    download.state_ = std::make_shared<State>();
    download.state_->transfer = t;
    download.state_->handler = std::move(handler);
    // The closure holds State weakly, since a strong pointer would keep it alive after the last
    // handle is gone and the transfer would not be aborted.
    auto end = [weak = std::weak_ptr<State>(download.state_), t](const DownloadResult &result) {
        // Held for the call: the handler may drop the last handle.
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->transfer != t)
            return;
        // Cleared before the handler runs, so isRunning() is already false inside it and ~State
        // does not abort a transfer that has ended.
        state->transfer = nullptr;
        const Handler run = std::move(state->handler);
        state->handler = nullptr;
        if (run)
            run(result);
    };
    QObject::connect(t, &HttpTransfer::finished, t, [end](HttpTransfer *done) {
        if (done->statusCode() == 200)
            end({done->responseBody(), QString()});
        else
            end({QByteArray(), QStringLiteral("HTTP status %1").arg(done->statusCode())});
    });
    QObject::connect(t, &HttpTransfer::failed, t, [end](HttpTransfer *, const QString &error) {
        // ok() tests for a null error, so a failure without a text must be given one or it would
        // read as success.
        end({QByteArray(), error.isNull() ? QStringLiteral("failed") : error});
    });
    return download;
}

void Download::cancel()
{
    if (!state_)
        return;
    // Ends the download for the copies too: they still share State, but find no transfer and no
    // handler in it.
    if (state_->transfer)
        HttpClient::instance().abort(state_->transfer);
    state_->transfer = nullptr;
    state_->handler = nullptr;
    state_.reset();
}

bool Download::isRunning() const
{
    return state_ && state_->transfer;
}

std::optional<QByteArray> ByteCache::bytes(const QUrl &url) const
{
    // The lookup also marks the body as recently used. A copy is returned because a later insert
    // may delete the cached object.
    if (const QByteArray *b = cache_.object(url))
        return *b;
    return std::nullopt;
}

void ByteCache::insert(const QUrl &url, const QByteArray &bytes)
{
    // QCache drops (and deletes) a body that is larger than the whole cache.
    cache_.insert(url, new QByteArray(bytes), bytes.size());
}

} // namespace platform
