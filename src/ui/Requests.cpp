/*
 * Sends a screen's posts through the shared network module and routes each result back to the
 * handlers given with it. Requests only forwards to its Channel, which the module is given as the
 * owner to report to. The channel keeps a table of running posts, keyed by transfer, and the
 * latest serial number of each purpose. A result is first taken out of the table, then its serial
 * is compared with the latest one, and only a match reaches the overlay, the alert and the
 * handlers.
 */
#include "ui/Requests.h"

#include "net/ReplyLog.h"
#include "platform/http/HttpClient.h"
#include "platform/screens/ViewController.h"
#include "platform/views/AlertView.h"
#include "platform/views/ProgressOverlay.h"

#include <QHash>

#include <unordered_map>

namespace ui {

// The owner that the request module holds. One per screen; it maps each
// reported transfer back to the post that made it.
class Requests::Channel : public net::NetworkModuleDelegate, public std::enable_shared_from_this<Requests::Channel> {
public:
    explicit Channel(platform::ViewController *screen) : screen_(screen) {}

    void send(net::Tag tag, const net::Fields &fields, const QByteArray *file, ReplyHandler onReply,
              RequestOptions options, Source source)
    {
        // The decimal tag stands in for an empty purpose, which is the same text the tag form of
        // isPending() looks up.
        const QString purpose = options.purpose.isEmpty() ? QString::number(net::toInt(tag)) : options.purpose;
        hideOverlays(purpose);
        const quint64 serial = ++serial_;
        // One counter serves all purposes. If two posts share the purpose "list" and get serials 1
        // and 2, the table ends at 2, so the reply carrying 1 is dropped while 2 is handled. The
        // earlier transfer is not stopped here.
        latest_[purpose] = serial;

        Pending pending;
        pending.purpose = purpose;
        pending.serial = serial;
        pending.onReply = std::move(onReply);
        pending.onFailure = std::move(options.onFailure);
        pending.source = source;
        // The lock gives null when no shared pointer owns the screen; the post then runs without
        // keeping the screen alive.
        if (screen_)
            pending.keepAlive = screen_->weak_from_this().lock();
        if (options.overlayOver) {
            // This must come before the new overlay is shown. The new post is not in the table
            // yet, so it takes no part in the hiding.
            if (overlayPolicy == Overlays::OneAtATime)
                hideOverlays();
            pending.overlay = platform::ProgressOverlay::showOver(options.overlayOver, options.overlayText);
            if (options.overlaySize.isValid())
                pending.overlay->setOverlaySize(options.overlaySize);
        }

        net::NetworkModule &module = net::NetworkModule::sharedNetworkModule();
        if (file)
            module.postBusinessReqWithParamtersAndFile(fields, *file, tag, shared_from_this());
        else
            module.postBusinessReqWithParamters(fields, tag, shared_from_this());
        // The transfer exists only after the post was made, so it is fetched from the module here.
        // It serves as the key because a tag can be posted again while an earlier transfer still
        // runs.
        const net::PostRequest *request = module.requestForTag(tag);
        platform::HttpTransfer *transfer = request ? request->transfer() : nullptr;
        // With no transfer there is nothing to wait for: the overlay goes, no entry is made and
        // neither handler runs.
        if (!transfer) {
            if (pending.overlay)
                pending.overlay->hide(true);
            return;
        }
        // A transfer that reports to another owner (a later post on the tag
        // by another screen) is forgotten when it goes.
        std::weak_ptr<Channel> weak = weak_from_this();
        // The weak pointer keeps this connection from holding the channel alive. The address
        // serves only as a key, and erasing it does nothing if take() has already removed the
        // entry. Without this, a later transfer at the same address could meet a stale entry.
        QObject::connect(transfer, &QObject::destroyed, [weak, transfer] {
            if (std::shared_ptr<Channel> channel = weak.lock())
                channel->pending_.erase(transfer);
        });
        pending_[transfer] = std::move(pending);
    }

    bool isPending(const QString &purpose) const
    {
        // A replaced or forgotten post can still be in the table, so the purpose alone is not
        // enough.
        for (const auto &entry : pending_)
            if (entry.second.purpose == purpose && isCurrent(entry.second))
                return true;
        return false;
    }

    void forget(const QString &purpose)
    {
        hideOverlays(purpose);
        // No post carries this new serial, so whatever is still running for the purpose fails
        // isCurrent() when it reports. A later post takes a higher serial and works as usual.
        latest_[purpose] = ++serial_;
    }

    // The screen is going: nothing more is called.
    void detach()
    {
        screen_ = nullptr;
        // The module may still report to this channel after this; take() then finds no entry and
        // the report ends there. Clearing also releases the handlers, with whatever they captured.
        pending_.clear();
    }

    ConnectionAlert alertPolicy = ConnectionAlert::Always;
    Overlays overlayPolicy = Overlays::OnePerPost;

    void beginPost(net::Tag) override {}

    void endPost(const QString &text, net::Tag) override
    {
        Pending pending;
        if (!take(&pending))
            return;
        // Logged before the check below, so a reply that a later post has replaced still leaves
        // its line.
        net::logReceived(pending.source.function, pending.source.line, text);
        if (!isCurrent(pending))
            return;
        if (pending.overlay)
            pending.overlay->hide(true);
        // The entry has already left the table, so the handler may post again, even for the same
        // purpose, without disturbing this one.
        if (pending.onReply)
            pending.onReply(net::Reply(text));
    }

    void errorPost(const QString &, net::Tag) override
    {
        Pending pending;
        if (!take(&pending))
            return;
        // An outdated failure ends here with no log line, alert or undo.
        if (!isCurrent(pending))
            return;
        net::logFailure("errorPost");
        // The flag is set under either policy, so a switch to OncePerScreen after an alert has
        // been shown allows no further one.
        if (alertPolicy == ConnectionAlert::Always || !alertShown_) {
            alertShown_ = true;
            platform::showConnectionAlert();
        }
        if (pending.overlay)
            pending.overlay->hide(true);
        if (pending.onFailure)
            pending.onFailure();
    }

private:
    struct Pending {
        QString purpose;
        quint64 serial = 0;
        ReplyHandler onReply;
        std::function<void()> onFailure;
        Source source;
        // Becomes null by itself if the overlay is deleted first, hence the test before each use.
        QPointer<platform::ProgressOverlay> overlay;
        // Dropped when the handler has run, so a screen that has left the
        // stack still hears its reply and then goes.
        std::shared_ptr<void> keepAlive;
    };

    // Moves the post of the transfer being reported out of the table.
    bool take(Pending *out)
    {
        // The delegate calls carry only text and tag, so the module is asked which transfer it is
        // reporting. This works only from within such a call.
        const auto it = pending_.find(net::NetworkModule::sharedNetworkModule().reportingTransfer());
        if (it == pending_.end())
            return false;
        *out = std::move(it->second);
        pending_.erase(it);
        return true;
    }

    // A purpose without an entry gives 0, which no post matches, as serials start at 1.
    bool isCurrent(const Pending &pending) const { return latest_.value(pending.purpose) == pending.serial; }

    // Hides the overlays of the purpose's posts, or of every post.
    void hideOverlays(const QString &purpose = QString())
    {
        for (auto &entry : pending_)
            if ((purpose.isNull() || entry.second.purpose == purpose) && entry.second.overlay)
                entry.second.overlay->hide(false);
    }

    platform::ViewController *screen_;
    std::unordered_map<const platform::HttpTransfer *, Pending> pending_;
    QHash<QString, quint64> latest_;
    quint64 serial_ = 0;
    bool alertShown_ = false;
};

Requests::Requests(platform::ViewController *screen) : channel_(std::make_shared<Channel>(screen))
{}

Requests::~Requests()
{
    // The module can hold the channel longer than this object lives, so the channel is cut off
    // from the screen rather than left to its last owner.
    channel_->detach();
}

void Requests::post(net::Tag tag, const net::Fields &fields, ReplyHandler onReply, RequestOptions options,
                    Source source)
{
    channel_->send(tag, fields, nullptr, std::move(onReply), std::move(options), source);
}

void Requests::postFile(net::Tag tag, const net::Fields &fields, const QByteArray &file, ReplyHandler onReply,
                        RequestOptions options, Source source)
{
    channel_->send(tag, fields, &file, std::move(onReply), std::move(options), source);
}

bool Requests::isPending(const QString &purpose) const
{
    return channel_->isPending(purpose);
}

void Requests::forget(const QString &purpose)
{
    channel_->forget(purpose);
}

void Requests::setConnectionAlert(ConnectionAlert policy)
{
    channel_->alertPolicy = policy;
}

void Requests::setOverlays(Overlays policy)
{
    channel_->overlayPolicy = policy;
}

} // namespace ui
