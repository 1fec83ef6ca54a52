#pragma once

#include "platform/http/CookieJar.h"
#include "platform/http/Inflater.h"
#include "platform/http/ReplyPreparation.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace platform {

struct CurlGlue;

// Text form fields, in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

// What one transfer sends. With fields or a file the body is a form
// (URL-encoded, or multipart when a file goes with it); otherwise `body` is
// sent as is with `contentType`. An empty body makes the request a GET.
struct HttpRequest {
    QUrl url;
    FormFields fields;
    std::optional<QByteArray> file; // the one file part "file"
    QByteArray body;
    QByteArray contentType;
    int tag = 0;
    int timeoutMs = 0;           // inactivity time-out; 0 takes HttpClient::defaultTimeoutMs
    int deadlineMs = 0;          // bound on the whole transfer; 0 takes HttpClient::defaultDeadlineMs
    qsizetype maxReplyBytes = 0; // a smaller bound on the reply body; 0 takes HttpClient::maxReplyBytes
    ReplyPreparer preparer;      // optional
};

// One transfer. Made and owned by HttpClient, which deletes it right after
// it has emitted `finished` or `failed`: keep a QPointer to hold on to it.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    ~HttpTransfer() override;
    int tag() const { return request_.tag; }
    const HttpRequest &request() const { return request_; }
    int statusCode() const { return status_; }
    // The reply body, inflated when it came gzip-encoded.
    QByteArray responseBody() const { return response_; }
    QString errorString() const { return error_; }
    // What the request's preparer made of the body; null without one.
    std::shared_ptr<const ReplyPreparation> prepared() const { return prepared_; }

signals:
    // An HTTP exchange completed, whatever its status code.
    void finished(platform::HttpTransfer *transfer);
    // No exchange: no connection, time-out, bad URL, too many redirects.
    void failed(platform::HttpTransfer *transfer, const QString &error);

private:
    friend class HttpClient;
    friend struct CurlGlue;
    explicit HttpTransfer(const HttpRequest &request, QObject *parent);
    class HttpClient *client() const;

    struct Exchange; // one HTTP exchange on the wire (the first, or one after a redirect)

    HttpRequest request_;
    QByteArray body_; // the encoded body, empty for a GET
    QByteArray contentType_;
    QUrl currentUrl_;
    bool asGet_ = false; // after a 301/302/303 the request goes on as a GET
    int redirects_ = 0;
    bool firstBufferSent_ = false;
    std::unique_ptr<Exchange> exchange_;
    // On the client's clock, in ms: the last byte sent or received, and the
    // end of the whole transfer.
    qint64 lastActivityMs_ = 0;
    qint64 deadlineAtMs_ = 0;
    int status_ = 0;
    QByteArray response_;
    QString error_;
    std::shared_ptr<const ReplyPreparation> prepared_;
    bool preparing_ = false;
    bool over_ = false;    // finish() has run: it runs once
    bool aborted_ = false; // reports nothing
};

// The process's HTTP client on libcurl's multi interface, driven by the Qt
// event loop: at most four transfers run at once, further ones wait in one
// FIFO queue. Each exchange opens its own connection and is sent exactly
// once: nothing is ever resent on the client's own account (Qt's stack
// resends a request whose connection closed early, a POST included).
// Redirects, cookies, the time-outs and gzip are handled here so the wire
// stays as the server expects it. Signals arrive on the main thread, never
// during send(), and in the order the transfers ended.
//
// The event loop watches one epoll set that holds the transfers' sockets,
// and one timer serves every transfer's time-outs: an exchange costs the
// loop no notifiers, timers or deferred deletes of its own.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static HttpClient &instance();

    // Queues the transfer; the returned object reports its end.
    HttpTransfer *send(const HttpRequest &request);
    // Stops a transfer that nobody waits for any more: it leaves the queue
    // or closes its connection, frees its place and reports nothing.
    void abort(HttpTransfer *transfer);

    int runningCount() const { return int(running_.size()); }
    int waitingCount() const { return int(waiting_.size()); }
    // Transfers whose exchange is over but whose report waits (for its own
    // preparation or an earlier transfer's).
    int unreportedCount() const { return int(ended_.size()); }

    static int maxConcurrentTransfers; // 4
    static int defaultTimeoutMs;       // the client's own default, 10 s
    static int defaultDeadlineMs;      // 30 s for a whole transfer, redirects included
    static constexpr int maxRedirects = 5;
    // A reply body larger than this, as received or once inflated, fails the
    // transfer; real replies are a few kilobytes.
    static constexpr qsizetype maxReplyBytes = 16 * 1024 * 1024;
    // Bodies from this size on are prepared on a worker thread.
    static constexpr qsizetype preparedOffThreadFrom = 64 * 1024;
    static constexpr const char *boundary = "0xKhTmLbOuNdArY";

    // Wire pieces, public for the tests that check them byte for byte.
    static QByteArray percentEscape(const QString &text);
    static QByteArray formBody(const FormFields &fields);
    static QByteArray multipartBody(const FormFields &fields, const QByteArray &file);
    static QByteArray userAgent();

    // What goes in "Accept-Language", from the system locale.
    static QByteArray acceptLanguage();

private:
    friend struct CurlGlue;

    HttpClient();
    qint64 nowMs() const { return clock_.elapsed(); }
    void startWaiting();
    void startExchange(HttpTransfer *t);
    void exchangeDone(HttpTransfer *t, int curlCode);
    void activity(HttpTransfer *t) { t->lastActivityMs_ = nowMs(); }
    static int silenceAllowance(const HttpTransfer *t);
    void watchUntil(qint64 dueMs);
    void checkTimeouts();
    void abandon(HttpTransfer *t, const QString &error);
    void finish(HttpTransfer *t, const QString &error);
    void reportReady();
    void dropExchange(HttpTransfer *t);
    void socketsReady();
    void socketAction(qintptr fd, int events);
    void settle();
    void collectDone();
    void watchSocket(int fd, int what, HttpTransfer *t);
    void applyWatches();
    void forgetSockets(const HttpTransfer *t);
    void *takeEasy();
    void releaseEasy(void *easy);

    void *multi_ = nullptr; // CURLM; null when libcurl or the cookie jar did not load
    QString unavailable_;   // why not
    std::unique_ptr<CookieJar> cookies_;
    QElapsedTimer clock_;
    int epoll_ = -1;         // the sockets of the running exchanges
    QSocketNotifier *ready_; // the epoll set has a socket ready
    struct Watch {
        HttpTransfer *transfer = nullptr; // whose socket it is
        uint32_t wanted = 0;              // epoll events curl waits for
        uint32_t registered = 0;          // those the epoll set holds
    };
    std::vector<Watch> watches_; // by descriptor
    std::vector<int> changed_;   // descriptors whose wish the set has yet to learn
    std::vector<int> fresh_;     // new sockets that want to write
    std::vector<int> freshNow_;  // those being tried
    int settling_ = 0;
    QTimer curlTimer_;
    bool kick_ = false;  // curl asked to be driven at once
    bool added_ = false; // an exchange was added since
    QTimer watchdog_;    // the earliest inactivity time-out or deadline
    qint64 watchdogDueMs_ = 0;
    int sending_ = 0; // inside send(): reports wait
    bool reportQueued_ = false;
    std::vector<void *> spareEasy_; // CURL handles for the next exchanges
    QThreadPool preparers_;         // prepare big replies
    QThreadPool takers_;            // take them apart
    std::deque<HttpTransfer *> waiting_;
    std::vector<HttpTransfer *> running_;
    std::deque<HttpTransfer *> ended_; // not yet reported, in the order they ended
};

// Inflates a gzip (or zlib) stream within the reply limit; nothing when the
// data is damaged or unpacks to more.
std::optional<QByteArray> gunzip(const QByteArray &data);

} // namespace platform
