#include "platform/http/HttpClient.h"

#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/http/Curl.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QThreadPool>

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {

namespace {
// Loaded when the client is made; only called once it has loaded.
const Curl &curl()
{
    return *Curl::get();
}
} // namespace

int HttpClient::maxConcurrentTransfers = 4;
int HttpClient::defaultTimeoutMs = 10000;
int HttpClient::defaultDeadlineMs = 30000;

struct HttpTransfer::Exchange {
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> replyHeaders; // names in lower case
    bool gzip = false;
    bool discardBody = false; // a redirect's body
    std::optional<Inflater> inflater;
    qsizetype received = 0; // body bytes as they came off the wire
    qsizetype headBytes = 0;
    curl_off_t uploaded = 0;
    QByteArray body;
    QString failure; // set when a callback stopped the exchange

    ~Exchange() { curl().slist_free_all(headers); }
    QByteArray header(const QByteArray &name) const
    {
        QByteArray value;
        for (const auto &[n, v] : replyHeaders) {
            if (n == name)
                value = value.isNull() ? v : value + ", " + v;
        }
        return value;
    }
    bool isRedirect() const
    {
        return (status == 301 || status == 302 || status == 303 || status == 307) && !header("location").isEmpty();
    }
};

// The libcurl callbacks; each runs inside curl_multi_socket_action, so none
// of them may call back into the multi handle.
struct CurlGlue {
    static HttpTransfer *transferOf(CURL *easy)
    {
        char *p = nullptr;
        curl().easy_getinfo(easy, CURLINFO_PRIVATE, &p);
        return reinterpret_cast<HttpTransfer *>(p);
    }

    static int onSocket(CURL *easy, curl_socket_t fd, int what, void *clientp, void *)
    {
        auto *client = static_cast<HttpClient *>(clientp);
        client->watchSocket(int(fd), what, easy ? transferOf(easy) : nullptr);
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *clientp)
    {
        auto *client = static_cast<HttpClient *>(clientp);
        // "At once" after a new exchange is done by settle() when this call
        // returns; otherwise, or should no settle() follow, by the timer.
        client->kick_ = timeoutMs == 0;
        if (timeoutMs < 0)
            client->curlTimer_.stop();
        else
            client->curlTimer_.start(int(std::min<long>(timeoutMs, 1 << 30)));
        return 0;
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *userp)
    {
        auto *t = static_cast<HttpTransfer *>(userp);
        HttpTransfer::Exchange &x = *t->exchange_;
        t->client()->activity(t);
        x.headBytes += qsizetype(size * count);
        if (x.headBytes > HttpClient::maxReplyBytes) { // endless header lines
            x.failure = QStringLiteral("A connection failure occurred: reply too large");
            return 0;
        }
        const QByteArrayView line = QByteArrayView(data, qsizetype(size * count)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new head (after a 100 Continue, too): start over. The
            // status is the word after the first space.
            x.replyHeaders.clear();
            const qsizetype from = line.indexOf(' ') + 1;
            const qsizetype to = from > 0 ? line.indexOf(' ', from) : -1;
            x.status = from > 0 ? line.sliced(from, (to < 0 ? line.size() : to) - from).toInt() : 0;
        } else if (line.isEmpty()) {
            x.gzip = x.header("content-encoding").toLower().contains("gzip");
            x.discardBody = x.isRedirect();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            x.replyHeaders.append(
                {line.first(colon).trimmed().toByteArray().toLower(), line.sliced(colon + 1).trimmed().toByteArray()});
        }
        return size * count;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *userp)
    {
        auto *t = static_cast<HttpTransfer *>(userp);
        HttpTransfer::Exchange &x = *t->exchange_;
        const qsizetype n = qsizetype(size * count);
        t->client()->activity(t);
        x.received += n;
        if (x.received > t->request_.maxReplyBytes) {
            x.failure = QStringLiteral("A connection failure occurred: reply too large");
            return 0; // stops the exchange
        }
        if (x.discardBody)
            return size * count;
        if (x.gzip) {
            if (!x.inflater)
                x.inflater.emplace(t->request_.maxReplyBytes);
            if (!x.inflater->feed(data, n, x.body)) {
                x.failure = x.inflater->state() == Inflater::State::TooLarge
                    ? QStringLiteral("A connection failure occurred: reply too large")
                    : QStringLiteral("A connection failure occurred: damaged gzip reply");
                return 0;
            }
        } else {
            x.body.append(data, n);
        }
        return size * count;
    }

    static int onProgress(void *userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
    {
        auto *t = static_cast<HttpTransfer *>(userp);
        HttpTransfer::Exchange &x = *t->exchange_;
        if (uploaded > x.uploaded) {
            x.uploaded = uploaded;
            HttpClient *client = t->client();
            client->activity(t);
            if (!t->firstBufferSent_) {
                t->firstBufferSent_ = true; // the allowance shrinks: count it from now
                client->watchUntil(t->lastActivityMs_ + HttpClient::silenceAllowance(t));
            }
        }
        return 0;
    }
};

HttpTransfer::HttpTransfer(const HttpRequest &request, QObject *parent)
    : QObject(parent), request_(request), currentUrl_(request.url)
{
    if (request_.timeoutMs <= 0)
        request_.timeoutMs = HttpClient::defaultTimeoutMs;
    if (request_.deadlineMs <= 0)
        request_.deadlineMs = HttpClient::defaultDeadlineMs;
    if (request_.maxReplyBytes <= 0 || request_.maxReplyBytes > HttpClient::maxReplyBytes)
        request_.maxReplyBytes = HttpClient::maxReplyBytes;
    if (request_.file) {
        body_ = HttpClient::multipartBody(request_.fields, *request_.file);
        contentType_ = QByteArray("multipart/form-data; charset=utf-8; boundary=") + HttpClient::boundary;
    } else if (!request_.fields.isEmpty()) {
        body_ = HttpClient::formBody(request_.fields);
        contentType_ = "application/x-www-form-urlencoded; charset=utf-8";
    } else {
        body_ = request_.body;
        contentType_ = request_.contentType;
    }
}

HttpTransfer::~HttpTransfer() = default;

HttpClient *HttpTransfer::client() const
{
    return static_cast<HttpClient *>(parent());
}

HttpClient &HttpClient::instance()
{
    // Lives for the whole run: transfers may still report while the process ends.
    static HttpClient *client = new HttpClient;
    return *client;
}

HttpClient::HttpClient()
{
    clock_.start();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    ready_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    connect(ready_, &QSocketNotifier::activated, this, &HttpClient::socketsReady);
    watchdog_.setSingleShot(true);
    watchdog_.setTimerType(Qt::PreciseTimer); // checked again when it fires, but it need not fire early
    connect(&watchdog_, &QTimer::timeout, this, &HttpClient::checkTimeouts);
    running_.reserve(size_t(maxConcurrentTransfers));
    // Each big reply being prepared holds its text and its parse at once.
    preparers_.setMaxThreadCount(1);
    // The client outlives the application object; its workers must not.
    qAddPostRoutine([] {
        for (QThreadPool *workers : {&instance().preparers_, &instance().takers_}) {
            workers->clear();
            workers->waitForDone();
        }
    });

    if (!Curl::get(&unavailable_)) {
        unavailable_ = QStringLiteral("no libcurl: %1").arg(unavailable_);
    } else if (!(cookies_ = CookieJar::make(&unavailable_))) {
        unavailable_ = QStringLiteral("no cookie jar: %1").arg(unavailable_);
    }
    if (!unavailable_.isEmpty()) {
        log(QStringLiteral("HttpClient: %1").arg(unavailable_));
        return;
    }
    curl().global_init(CURL_GLOBAL_DEFAULT);
    CURLM *multi = curl().multi_init();
    multi_ = multi;
    curl().multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlGlue::onSocket);
    curl().multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl().multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlGlue::onTimer);
    curl().multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    curlTimer_.setSingleShot(true);
    connect(&curlTimer_, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
}

HttpTransfer *HttpClient::send(const HttpRequest &request)
{
    auto *t = new HttpTransfer(request, this);
    waiting_.push_back(t);
    ++sending_;
    startWaiting();
    settle(); // connects and sends now, not a turn of the event loop later
    --sending_;
    return t;
}

void HttpClient::abort(HttpTransfer *t)
{
    if (!t || t->aborted_)
        return;
    t->aborted_ = true;
    if (const auto it = std::find(waiting_.begin(), waiting_.end(), t); it != waiting_.end()) {
        waiting_.erase(it);
        delete t;
        return;
    }
    // A running one ends as a failure whose report is dropped; an ended one
    // is already on its way to reportReady().
    if (!t->over_) {
        abandon(t, QStringLiteral("Aborted"));
        settle();
    }
}

void HttpClient::startWaiting()
{
    while (int(running_.size()) < maxConcurrentTransfers && !waiting_.empty()) {
        HttpTransfer *t = waiting_.front();
        waiting_.pop_front();
        running_.push_back(t);
        Application::instance().beginNetworkActivity();
        t->deadlineAtMs_ = nowMs() + t->request_.deadlineMs;
        startExchange(t);
    }
}

// One HTTP exchange of a transfer: the first, or the next after a redirect.
void HttpClient::startExchange(HttpTransfer *t)
{
    const QUrl &url = t->currentUrl_;
    const QString scheme = url.scheme();
    QString failure;
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        failure = QStringLiteral("A connection failure occurred: bad URL");
    else if (!multi_)
        failure = QStringLiteral("A connection failure occurred: %1").arg(unavailable_);
    if (!failure.isEmpty()) {
        // Reported later so that the caller's send() returns first.
        QMetaObject::invokeMethod(
            this,
            [this, t = QPointer<HttpTransfer>(t), failure] {
                if (t && !t->over_)
                    finish(t, failure);
            },
            Qt::QueuedConnection);
        return;
    }

    t->exchange_ = std::make_unique<HttpTransfer::Exchange>();
    HttpTransfer::Exchange &x = *t->exchange_;
    const QByteArray body = t->asGet_ ? QByteArray() : t->body_;

    // The head in the order the server has always seen it; the empty
    // "Accept:" and "Expect:" keep curl from adding headers of its own.
    auto add = [&x](const QByteArray &line) { x.headers = curl().slist_append(x.headers, line.constData()); };
    add("User-Agent: " + userAgent());
    add("Accept-Encoding: gzip");
    add("Connection: close");
    if (!body.isEmpty()) {
        if (!t->contentType_.isEmpty())
            add("Content-Type: " + t->contentType_);
        add("Content-Length: " + QByteArray::number(body.size()));
    }
    const QByteArray cookies = cookies_->cookieHeader(url);
    if (!cookies.isEmpty())
        add("Cookie: " + cookies);
    add("Accept-Language: " + acceptLanguage());
    add("Accept:");
    add("Expect:");

    CURL *easy = static_cast<CURL *>(takeEasy());
    x.easy = easy;
    curl().easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, x.errorText);
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_PROXY, ""); // never one from the environment
    // A handle serves one exchange after another: nothing of an earlier
    // exchange's TLS session goes into the next.
    curl().easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // A fresh connection that is never reused: curl resends only on a reused one.
    curl().easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl().easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L); // we inflate, within the limit
    // curl reads up to a hundred buffers per wake-up: small ones keep each
    // turn of the event loop short while a big reply streams in.
    curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, 4096L);
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, x.headers);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlGlue::onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlGlue::onBody);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlGlue::onProgress);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, t);
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (body.isEmpty()) {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // t->body_ outlives the exchange, so curl may point into it.
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body_.size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, t->body_.constData());
    }
    t->firstBufferSent_ = body.isEmpty();
    activity(t);
    watchUntil(std::min(t->lastActivityMs_ + silenceAllowance(t), t->deadlineAtMs_));
    curl().multi_add_handle(static_cast<CURLM *>(multi_), easy);
    added_ = true;
}

// Until the first upload buffer has gone out the allowance is one and a
// half times the time-out.
int HttpClient::silenceAllowance(const HttpTransfer *t)
{
    const int timeout = t->request_.timeoutMs;
    return t->firstBufferSent_ ? timeout : timeout * 3 / 2;
}

// Any progress only notes the time (it runs a hundred times a megabyte);
// the one watchdog looks at it when it fires, and is brought forward only
// when a transfer's time runs out sooner than it would fire.
void HttpClient::watchUntil(qint64 dueMs)
{
    if (watchdog_.isActive() && watchdogDueMs_ <= dueMs)
        return;
    watchdogDueMs_ = dueMs;
    watchdog_.start(int(std::clamp<qint64>(dueMs - nowMs(), 0, 1 << 30)));
}

void HttpClient::checkTimeouts()
{
    const qint64 now = nowMs();
    std::vector<std::pair<QPointer<HttpTransfer>, QString>> over;
    qint64 next = -1;
    for (HttpTransfer *t : running_) {
        const qint64 silentUntil = t->lastActivityMs_ + silenceAllowance(t);
        if (now >= t->deadlineAtMs_) {
            over.emplace_back(t, QStringLiteral("The request timed out: the transfer took too long"));
        } else if (now >= silentUntil) {
            over.emplace_back(t, QStringLiteral("The request timed out"));
        } else {
            const qint64 due = std::min(silentUntil, t->deadlineAtMs_);
            next = next < 0 ? due : std::min(next, due);
        }
    }
    if (next >= 0)
        watchUntil(next);
    // A report may abort or end the others.
    for (const auto &[t, error] : over)
        if (t && !t->over_)
            abandon(t, error);
    settle();
}

// Which events curl waits for on a socket. A new or changed wish reaches
// the epoll set when the current turn is settled: an exchange that connects
// and sends at once is registered once, for its reply. A socket about to be
// closed leaves the set now, before its number can come back for another.
void HttpClient::watchSocket(int fd, int what, HttpTransfer *t)
{
    if (fd < 0)
        return;
    if (size_t(fd) >= watches_.size())
        watches_.resize(size_t(fd) + 1);
    Watch &w = watches_[size_t(fd)];
    if (what == CURL_POLL_REMOVE) {
        if (w.registered)
            epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        w = Watch();
        return;
    }
    const uint32_t events = (what == CURL_POLL_IN || what == CURL_POLL_INOUT ? EPOLLIN : 0u) |
        (what == CURL_POLL_OUT || what == CURL_POLL_INOUT ? EPOLLOUT : 0u);
    // A fresh connection to a near server is mostly writable at once.
    if ((events & EPOLLOUT) && !w.registered && !w.wanted)
        fresh_.push_back(fd);
    w.transfer = t;
    w.wanted = events;
    changed_.push_back(fd);
    if (settling_ == 0)
        applyWatches();
}

void HttpClient::applyWatches()
{
    for (const int fd : changed_) {
        Watch &w = watches_[size_t(fd)];
        if (w.wanted == w.registered)
            continue;
        if (!w.wanted) {
            // Kept without interest: a hang-up must not wake the loop.
            epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
            w.registered = 0;
            continue;
        }
        epoll_event event{};
        event.events = w.wanted;
        event.data.fd = fd;
        // A descriptor closed and reused unseen: MOD fails and it is added anew.
        const bool done = (w.registered && epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0) ||
            epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0 ||
            (errno == EEXIST && epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0);
        w.registered = done ? w.wanted : 0;
    }
    changed_.clear();
}

void HttpClient::socketsReady()
{
    epoll_event events[16];
    const int n = epoll_wait(epoll_, events, 16, 0);
    ++settling_;
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        const uint32_t e = events[i].events;
        const int flags = (e & (EPOLLIN | EPOLLHUP) ? CURL_CSELECT_IN : 0) | (e & EPOLLOUT ? CURL_CSELECT_OUT : 0) |
            (e & EPOLLERR ? CURL_CSELECT_ERR : 0);
        // Bytes that arrive count as activity even when they complete no
        // header line yet.
        if ((flags & CURL_CSELECT_IN) && size_t(fd) < watches_.size() && watches_[size_t(fd)].transfer)
            activity(watches_[size_t(fd)].transfer);
        int running = 0;
        curl().multi_socket_action(static_cast<CURLM *>(multi_), curl_socket_t(fd), flags, &running);
    }
    --settling_;
    settle();
}

void HttpClient::socketAction(qintptr fd, int events)
{
    int running = 0;
    curl().multi_socket_action(static_cast<CURLM *>(multi_), curl_socket_t(fd), events, &running);
    settle();
}

// Reports what has ended and drives new exchanges and new sockets that may
// write already at once, so that no turn of the event loop is spent on
// them; then the epoll set learns what is left.
void HttpClient::settle()
{
    ++settling_;
    for (;;) {
        collectDone();
        int running = 0;
        // Only for exchanges just added: curl also asks to run at once
        // while a big reply streams in, and that goes through the timer, so
        // the window gets its turns between pieces of a hundred buffers.
        if (kick_ && added_) {
            kick_ = false;
            added_ = false;
            curlTimer_.stop();
            curl().multi_socket_action(static_cast<CURLM *>(multi_), CURL_SOCKET_TIMEOUT, 0, &running);
            continue;
        }
        if (fresh_.empty())
            break;
        // Only curl runs in this loop, which may add to fresh_ for the next pass.
        freshNow_.swap(fresh_);
        for (const int fd : freshNow_)
            if (watches_[size_t(fd)].wanted & EPOLLOUT)
                curl().multi_socket_action(static_cast<CURLM *>(multi_), curl_socket_t(fd), CURL_CSELECT_OUT, &running);
        freshNow_.clear();
    }
    --settling_;
    applyWatches();
}

void HttpClient::collectDone()
{
    // Gathered first: reporting may start new exchanges on the multi handle.
    std::vector<std::pair<HttpTransfer *, CURLcode>> done;
    int left = 0;
    while (CURLMsg *msg = curl().multi_info_read(static_cast<CURLM *>(multi_), &left)) {
        if (msg->msg == CURLMSG_DONE)
            done.emplace_back(CurlGlue::transferOf(msg->easy_handle), msg->data.result);
    }
    for (const auto &[t, code] : done)
        exchangeDone(t, int(code));
}

void HttpClient::dropExchange(HttpTransfer *t)
{
    if (!t->exchange_)
        return;
    if (CURL *easy = t->exchange_->easy) {
        releaseEasy(easy);
    }
    t->exchange_.reset();
    forgetSockets(t);
}

// Easy handles are kept for the next exchanges (as many as may run at
// once), reset to no options: making one costs more than the exchange's
// own work on a loopback server.
void *HttpClient::takeEasy()
{
    if (spareEasy_.empty())
        return curl().easy_init();
    CURL *easy = spareEasy_.back();
    spareEasy_.pop_back();
    return easy;
}

void HttpClient::releaseEasy(void *handle)
{
    CURL *easy = static_cast<CURL *>(handle);
    curl().multi_remove_handle(static_cast<CURLM *>(multi_), easy);
    if (int(spareEasy_.size()) >= maxConcurrentTransfers) {
        curl().easy_cleanup(easy);
        return;
    }
    curl().easy_reset(easy); // before the exchange frees what its options point to
    spareEasy_.push_back(easy);
}

// curl says when it closes a socket; this holds should it not.
void HttpClient::forgetSockets(const HttpTransfer *t)
{
    for (Watch &w : watches_)
        if (w.transfer == t)
            w.transfer = nullptr;
}

namespace {

QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host().toLower() + ':' +
        QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

} // namespace

void HttpClient::exchangeDone(HttpTransfer *t, int curlCode)
{
    std::unique_ptr<HttpTransfer::Exchange> x = std::move(t->exchange_);
    releaseEasy(x->easy);
    x->easy = nullptr;
    forgetSockets(t);

    if (!x->failure.isEmpty()) {
        finish(t, x->failure);
        return;
    }
    if (curlCode != CURLE_OK || x->status == 0) {
        const QString detail = QString::fromUtf8(x->errorText);
        finish(t, detail.isEmpty() ? QString::fromUtf8(curl().easy_strerror(CURLcode(curlCode))) : detail);
        return;
    }

    // Cookies of every reply count, those of a redirect too.
    QList<QByteArray> setCookies;
    for (const auto &[name, value] : x->replyHeaders) {
        if (name == "set-cookie")
            setCookies += value;
    }
    if (!setCookies.isEmpty())
        cookies_->store(setCookies, t->currentUrl_);

    if (x->isRedirect()) {
        if (++t->redirects_ > maxRedirects) {
            finish(t, QStringLiteral("A connection failure occurred: too many redirects"));
            return;
        }
        const QUrl next = t->currentUrl_.resolved(QUrl::fromEncoded(x->header("location")));
        // A 307 carries the form, the password hash of a login included:
        // only to where the request was going anyway.
        if (x->status == 307 && !t->asGet_ && originOf(next) != originOf(t->currentUrl_)) {
            finish(t, QStringLiteral("A connection failure occurred: redirect to another origin"));
            return;
        }
        t->currentUrl_ = next;
        if (x->status != 307)
            t->asGet_ = true;
        startExchange(t);
        return;
    }

    if (x->gzip && !(x->inflater ? x->inflater->complete() : x->received == 0)) {
        finish(t, QStringLiteral("A connection failure occurred: damaged gzip reply"));
        return;
    }
    t->status_ = x->status;
    t->response_ = std::move(x->body);
    finish(t, QString());
}

void HttpClient::abandon(HttpTransfer *t, const QString &error)
{
    dropExchange(t);
    finish(t, error);
}

void HttpClient::finish(HttpTransfer *t, const QString &error)
{
    if (t->over_)
        return;
    t->over_ = true;
    running_.erase(std::find(running_.begin(), running_.end(), t));
    Application::instance().endNetworkActivity();
    t->error_ = error;
    ended_.push_back(t);
    if (error.isNull() && t->request_.preparer) {
        if (t->response_.size() < preparedOffThreadFrom) {
            t->prepared_ = t->request_.preparer(t->response_);
        } else {
            // A big body would hold the window still while it is decoded.
            t->preparing_ = true;
            preparers_.start([this, t, body = t->response_, prepare = t->request_.preparer] {
                std::shared_ptr<const ReplyPreparation> prepared = prepare(body);
                QMetaObject::invokeMethod(
                    this,
                    [this, t, prepared] {
                        t->prepared_ = prepared;
                        t->preparing_ = false;
                        reportReady();
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    reportReady();
    startWaiting();
}

// Reports ended transfers in the order they ended; one still being prepared
// holds back those behind it.
void HttpClient::reportReady()
{
    if (sending_ > 0) {
        // The caller of send() hears of nothing before send() returns.
        if (!reportQueued_) {
            reportQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    reportQueued_ = false;
                    reportReady();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // An owner may run an event loop of its own: it must see every socket.
    applyWatches();
    while (!ended_.empty() && !ended_.front()->preparing_) {
        HttpTransfer *t = ended_.front();
        ended_.pop_front();
        if (t->aborted_) {
            // Nobody waits for it.
        } else if (t->error_.isNull()) {
            emit t->finished(t);
        } else {
            emit t->failed(t, t->error_);
        }
        if (t->prepared_ && t->response_.size() >= preparedOffThreadFrom) {
            // Taking a big parsed reply apart costs as much as building it.
            takers_.start([prepared = std::move(t->prepared_)]() mutable { prepared.reset(); });
        }
        delete t; // its receivers hold it by QPointer, if at all
    }
}

namespace {

// Only ASCII letters, digits and "-._" stay plain, every other byte of the
// UTF-8 form becomes %XX.
void appendEscaped(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    const qsizetype start = out.size();
    out.resize(start + 3 * utf8.size());
    char *to = out.data() + start;
    for (const char c : utf8) {
        const auto b = uchar(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_') {
            *to++ = c;
        } else {
            *to++ = '%';
            *to++ = hex[b >> 4];
            *to++ = hex[b & 15];
        }
    }
    out.truncate(to - out.constData());
}

} // namespace

QByteArray HttpClient::percentEscape(const QString &text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

QByteArray HttpClient::formBody(const FormFields &fields)
{
    qsizetype estimate = 0;
    for (const auto &[key, value] : fields)
        estimate += 3 * (key.size() + value.size()) + 2;
    QByteArray body;
    body.reserve(estimate);
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        appendEscaped(body, key);
        body += '=';
        appendEscaped(body, value);
    }
    return body;
}

QByteArray HttpClient::multipartBody(const FormFields &fields, const QByteArray &file)
{
    const QByteArray separator = QByteArray("\r\n--") + boundary + "\r\n";
    QByteArray body = QByteArray("--") + boundary + "\r\n";
    for (const auto &[key, value] : fields) {
        body += "Content-Disposition: form-data; name=\"" + key.toUtf8() + "\"\r\n\r\n";
        body += value.toUtf8();
        body += separator;
    }
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"image.jpg\"\r\n"
            "Content-Type: image/jpg\r\n\r\n";
    body += file;
    body += QByteArray("\r\n--") + boundary + "--\r\n";
    return body;
}

QByteArray HttpClient::userAgent()
{
    const Bundle &bundle = Bundle::current();
    const Device &device = Device::current();
    const QString name = bundle.displayName.isEmpty() ? QCoreApplication::applicationName() : bundle.displayName;
    const QString &shortVersion = bundle.shortVersion;
    const QString &build = bundle.buildNumber;
    QString version = shortVersion.isEmpty() ? build : shortVersion;
    if (!shortVersion.isEmpty() && !build.isEmpty() && build != shortVersion)
        version = shortVersion + QStringLiteral(" rv:") + build;
    return QStringLiteral("%1 %2 (%3; %4 %5; %6)")
        .arg(name, version, device.model, device.systemName, device.systemVersion, device.localeIdentifier)
        .toUtf8();
}

// As the client has always sent it: "en,*" for the C locale, "en-GB,*" for
// an English one, "zh-CN,en,*" for any other.
QByteArray HttpClient::acceptLanguage()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        return "en,*";
    const QByteArray name = locale.name().replace(QLatin1Char('_'), QLatin1Char('-')).toLatin1();
    return locale.language() == QLocale::English ? name + ",*" : name + ",en,*";
}

std::optional<QByteArray> gunzip(const QByteArray &data)
{
    return gunzip(data, HttpClient::maxReplyBytes);
}

} // namespace platform
