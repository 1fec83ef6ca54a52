#pragma once

#include "net/Endpoints.h"
#include "net/NetworkModule.h"
#include "net/Reply.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace ui {

// Where a request was made, for its log lines; taken at the call site.
struct Source {
    const char *function = "";
    int line = 0;
    static Source here(const char *function = __builtin_FUNCTION(), int line = __builtin_LINE())
    {
        return {function, line};
    }
};

struct RequestOptions {
    // Posts with one purpose replace each other: only the reply of the latest
    // is handled, an earlier one's reply or failure is dropped. Empty: the tag.
    QString purpose;
    // The usual request overlay over this view while the request runs,
    // hidden before the reply handler or the failure path runs.
    QPointer<QWidget> overlayOver;
    QString overlayText;
    QSize overlaySize; // invalid: the whole view
    // After the shared failure path: undo what the request began.
    std::function<void()> onFailure;

    // The usual overlay with `text` over `view` while the request runs.
    static RequestOptions covering(QWidget *view, QString text)
    {
        RequestOptions options;
        options.overlayOver = view;
        options.overlayText = std::move(text);
        return options;
    }
};

// A screen's road to the server. It posts on a named endpoint through the
// request module, logs the post's reply, hands the parsed envelope to the
// handler, and runs the one failure path of every screen: the log line, the
// connection alert and the overlay hidden, then the request's own undo.
// While a request runs its screen is kept alive, as the request module keeps
// its owner; once the screen is gone nothing is called.
class Requests {
public:
    using ReplyHandler = std::function<void(const net::Reply &reply)>;
    enum class ConnectionAlert { Always, OncePerScreen };
    enum class Overlays { OnePerPost, OneAtATime };

    explicit Requests(platform::ViewController *screen);
    ~Requests();
    Requests(const Requests &) = delete;
    Requests &operator=(const Requests &) = delete;

    void post(net::Tag tag, const net::Fields &fields, ReplyHandler onReply, RequestOptions options = {},
              Source source = Source::here());
    // The same with the one file part "file".
    void postFile(net::Tag tag, const net::Fields &fields, const QByteArray &file, ReplyHandler onReply,
                  RequestOptions options = {}, Source source = Source::here());

    // Whether the latest post of the purpose (or of the tag, as its default
    // purpose) still waits for its reply.
    bool isPending(const QString &purpose) const;
    bool isPending(net::Tag tag) const { return isPending(QString::number(net::toInt(tag))); }
    // Drops what is still to come for the purpose and hides its overlay.
    void forget(const QString &purpose);

    // Some screens show the connection alert once in their life at most.
    void setConnectionAlert(ConnectionAlert policy);
    // Some screens show one overlay at a time: a post's overlay hides those
    // of the screen's posts still running, whatever their purpose.
    void setOverlays(Overlays policy);

private:
    class Channel;
    std::shared_ptr<Channel> channel_;
};

} // namespace ui
