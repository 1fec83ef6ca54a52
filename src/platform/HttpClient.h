#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <optional>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;

namespace platform {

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
    int timeoutMs = 0; // inactivity time-out; 0 takes HttpClient::defaultTimeoutMs
};

// One transfer. Made and owned by HttpClient, which deletes it (later) after
// it has emitted `finished` or `failed`: keep a QPointer to hold on to it.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    int tag() const { return request_.tag; }
    const HttpRequest &request() const { return request_; }
    int statusCode() const { return status_; }
    // The reply body, inflated when it came gzip-encoded.
    QByteArray responseBody() const { return response_; }
    QString errorString() const { return error_; }

signals:
    // An HTTP exchange completed, whatever its status code.
    void finished(platform::HttpTransfer *transfer);
    // No exchange: no connection, time-out, bad URL, too many redirects.
    void failed(platform::HttpTransfer *transfer, const QString &error);

private:
    friend class HttpClient;
    explicit HttpTransfer(const HttpRequest &request, QObject *parent);

    HttpRequest request_;
    QByteArray body_;        // the encoded body, empty for a GET
    QByteArray contentType_;
    QUrl currentUrl_;
    bool asGet_ = false;  // after a 301/302/303 the request goes on as a GET
    int redirects_ = 0;
    bool firstBufferSent_ = false;
    QPointer<QNetworkReply> reply_;
    QTimer timer_;
    int status_ = 0;
    QByteArray response_;
    QString error_;
};

// The process's HTTP client on QNetworkAccessManager: at most four transfers
// run at once, further ones wait in one FIFO queue. Redirects, the inactivity
// time-out and gzip are handled here, not by Qt, so the wire stays as the
// server expects it. Signals arrive on the main thread, never during send().
class HttpClient : public QObject {
    Q_OBJECT
public:
    static HttpClient &instance();

    // Queues the transfer; the returned object reports its end.
    HttpTransfer *send(const HttpRequest &request);

    int runningCount() const { return running_; }
    int waitingCount() const { return int(waiting_.size()); }
    QNetworkCookieJar *cookieJar() const;

    static int maxConcurrentTransfers;  // 4
    static int defaultTimeoutMs;        // the client's own default, 10 s
    static constexpr int maxRedirects = 5;
    static constexpr const char *boundary = "0xKhTmLbOuNdArY";

    // Wire pieces, public for the tests that check them byte for byte.
    static QByteArray percentEscape(const QString &text);
    static QByteArray formBody(const FormFields &fields);
    static QByteArray multipartBody(const FormFields &fields, const QByteArray &file);
    static QByteArray userAgent();

private:
    HttpClient();
    void startWaiting();
    void startExchange(HttpTransfer *t);
    void onReplyFinished(HttpTransfer *t);
    void onProgress(HttpTransfer *t, qint64 bytes, bool upload);
    void onTimeout(HttpTransfer *t);
    void finish(HttpTransfer *t, const QString &error);

    QNetworkAccessManager *manager_;
    std::deque<HttpTransfer *> waiting_;
    int running_ = 0;
};

// Inflates a gzip (or zlib) stream; nothing when the data is damaged.
std::optional<QByteArray> gunzip(const QByteArray &data);

} // namespace platform
