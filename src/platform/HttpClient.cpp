/*
 * Sends HTTP requests through a queue with a limited number of running transfers, and handles
 * redirects, time-outs and gzip itself. send() queues a transfer, startWaiting() gives it a slot
 * and startExchange() issues the request; progress restarts its timer. A reply, a time-out or a
 * bad URL leads to finish(), which frees the slot, emits the result and lets the next transfer in.
 * Each started transfer must reach finish() exactly once, or the running count goes wrong.
 */
#include "platform/HttpClient.h"

#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Edition.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <zlib.h>

namespace platform {

int HttpClient::maxConcurrentTransfers = 4;
int HttpClient::defaultTimeoutMs = 10000;

// Encodes the body once, so that a 307 redirect can send the same bytes again. A file takes
// precedence over plain fields, and either of them over the raw body.
HttpTransfer::HttpTransfer(const HttpRequest &request, QObject *parent)
    : QObject(parent), request_(request), currentUrl_(request.url)
{
    if (request_.timeoutMs <= 0)
        request_.timeoutMs = HttpClient::defaultTimeoutMs;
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
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
}

HttpClient &HttpClient::instance()
{
    // Lives for the whole run: transfers may still report while the process ends.
    static HttpClient *client = new HttpClient;
    return *client;
}

HttpClient::HttpClient() : manager_(new QNetworkAccessManager(this))
{
    manager_->setCookieJar(new QNetworkCookieJar(manager_));
}

QNetworkCookieJar *HttpClient::cookieJar() const
{
    return manager_->cookieJar();
}

HttpTransfer *HttpClient::send(const HttpRequest &request)
{
    auto *t = new HttpTransfer(request, this);
    connect(&t->timer_, &QTimer::timeout, this, [this, t] { onTimeout(t); });
    waiting_.push_back(t);
    startWaiting();
    return t;
}

void HttpClient::startWaiting()
{
    while (running_ < maxConcurrentTransfers && !waiting_.empty()) {
        HttpTransfer *t = waiting_.front();
        waiting_.pop_front();
        // Slot and network activity are taken together here and given back together in finish().
        ++running_;
        Application::instance().beginNetworkActivity();
        startExchange(t);
    }
}

// One HTTP exchange of a transfer: the first, or the next after a redirect.
void HttpClient::startExchange(HttpTransfer *t)
{
    const QUrl &url = t->currentUrl_;
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        // Reported later so that the caller's send() returns first.
        QMetaObject::invokeMethod(this, [this, t] { finish(t, QStringLiteral("A connection failure occurred: bad URL")); },
                                  Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("User-Agent", userAgent());
    // Set by us, so Qt leaves the body compressed and we inflate it.
    request.setRawHeader("Accept-Encoding", "gzip");
    request.setRawHeader("Connection", "close");

    const QByteArray body = t->asGet_ ? QByteArray() : t->body_;
    QNetworkReply *reply;
    if (body.isEmpty()) {
        reply = manager_->get(request);
    } else {
        if (!t->contentType_.isEmpty())
            request.setRawHeader("Content-Type", t->contentType_);
        reply = manager_->post(request, body);
    }
    t->reply_ = reply;
    // A GET has nothing to upload and gets the plain time-out from the start.
    t->firstBufferSent_ = body.isEmpty();
    connect(reply, &QNetworkReply::finished, t, [this, t] { onReplyFinished(t); });
    connect(reply, &QNetworkReply::uploadProgress, t, [this, t](qint64 sent, qint64) { onProgress(t, sent, true); });
    connect(reply, &QNetworkReply::downloadProgress, t, [this, t](qint64 got, qint64) { onProgress(t, got, false); });
    // Starts the clock, so that a server that never answers is noticed too.
    onProgress(t, 0, false);
}

// Any progress restarts the inactivity clock; until the first upload buffer
// has gone out the allowance is one and a half times the time-out.
void HttpClient::onProgress(HttpTransfer *t, qint64 bytes, bool upload)
{
    // A report of 0 bytes does not count as sent. Until then the default 10000 ms are stretched to
    // 15000 ms.
    if (upload && bytes > 0)
        t->firstBufferSent_ = true;
    const int timeout = t->request_.timeoutMs;
    t->timer_.start(t->firstBufferSent_ ? timeout : timeout * 3 / 2);
}

void HttpClient::onTimeout(HttpTransfer *t)
{
    if (QNetworkReply *reply = t->reply_) {
        // abort() emits finished at once. The reply is detached before that, or onReplyFinished()
        // would run as well and the transfer would be finished twice.
        t->reply_ = nullptr;
        disconnect(reply, nullptr, t, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    finish(t, QStringLiteral("The request timed out"));
}

void HttpClient::onReplyFinished(HttpTransfer *t)
{
    QNetworkReply *reply = t->reply_;
    t->reply_ = nullptr;
    t->timer_.stop();
    // Deleted later because this runs inside the reply's own signal and the reply is still read
    // below.
    reply->deleteLater();

    // Qt turns 4xx/5xx into errors too; those are completed exchanges for us.
    // Only errors below 200 (network and proxy) mean there was no exchange.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // A 404 carries error 203 and passes as a completed exchange; a connection lost in mid-body
    // has a status too, but its error is below 200, so it fails.
    if (!status.isValid() || (error != QNetworkReply::NoError && error < 200)) {
        finish(t, reply->errorString());
        return;
    }

    const int code = status.toInt();
    const bool redirect = code == 301 || code == 302 || code == 303 || code == 307;
    if (redirect && reply->hasRawHeader("Location")) {
        // Counts before comparing: with a limit of 5 the fifth redirect is still followed and the
        // sixth fails.
        if (++t->redirects_ > maxRedirects) {
            finish(t, QStringLiteral("A connection failure occurred: too many redirects"));
            return;
        }
        // Resolved against the current address, so a relative Location such as "/b" keeps the
        // host.
        t->currentUrl_ = t->currentUrl_.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        // The flag is never cleared: a 307 later in the chain stays a GET.
        if (code != 307)
            t->asGet_ = true;
        startExchange(t);
        return;
    }

    QByteArray body = reply->readAll();
    if (reply->rawHeader("Content-Encoding").toLower().contains("gzip")) {
        const std::optional<QByteArray> inflated = gunzip(body);
        if (!inflated) {
            finish(t, QStringLiteral("A connection failure occurred: damaged gzip reply"));
            return;
        }
        body = *inflated;
    }
    t->status_ = code;
    t->response_ = body;
    // Must be a null string, since finish() tells success from failure by isNull().
    finish(t, QString());
}

// The slot is free before the signal goes out, so a handler that calls send() can start transfers
// at once, the longest waiting first. The transfer is deleted later because handlers are still
// using it.
void HttpClient::finish(HttpTransfer *t, const QString &error)
{
    t->timer_.stop();
    --running_;
    Application::instance().endNetworkActivity();
    if (error.isNull()) {
        emit t->finished(t);
    } else {
        t->error_ = error;
        emit t->failed(t, error);
    }
    t->deleteLater();
    startWaiting();
}

// A space becomes "%20", not "+": "a b~" gives "a%20b%7E".
QByteArray HttpClient::percentEscape(const QString &text)
{
    // Only letters, digits and "-._" stay plain; Qt would also keep "~".
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArray("~"));
}

QByteArray HttpClient::formBody(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += percentEscape(key) + '=' + percentEscape(value);
    }
    return body;
}

QByteArray HttpClient::multipartBody(const FormFields &fields, const QByteArray &file)
{
    // Ends one part and opens the next. It can follow each field without a check because the file
    // part always comes last.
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
    const Edition &edition = Edition::current();
    const Device &device = Device::current();
    const QString name = edition.displayName.isEmpty() ? QCoreApplication::applicationName() : edition.displayName;
    const QString &shortVersion = edition.displayVersion;
    const QString &build = edition.buildNumber;
    // Version "2.1" with build "57" gives "2.1 rv:57"; when both are equal, or only one is set,
    // that one stands alone.
    QString version = shortVersion.isEmpty() ? build : shortVersion;
    if (!shortVersion.isEmpty() && !build.isEmpty() && build != shortVersion)
        version = shortVersion + QStringLiteral(" rv:") + build;
    return QStringLiteral("%1 %2 (%3; %4 %5; %6)")
        .arg(name, version, device.model, device.systemName, device.systemVersion, device.localeIdentifier)
        .toUtf8();
}

std::optional<QByteArray> gunzip(const QByteArray &data)
{
    // An empty body is not damage, though zlib would find no stream in it.
    if (data.isEmpty())
        return QByteArray();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) // 32: accept a gzip or a zlib header
        return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    // Each pass appends what it filled: 40000 inflated bytes come as 16384, 16384 and 7232. Input
    // that breaks off early ends the loop with an error code instead of Z_STREAM_END, so no
    // partial data is returned.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace platform
