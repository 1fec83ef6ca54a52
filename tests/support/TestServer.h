#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

// One request as the server received it.
struct RecordedRequest {
    QByteArray method;
    QString path;                         // the path after "/RepairServer" (the whole path otherwise)
    QString query;                        // without the "?"
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool isValid() const { return !method.isEmpty(); }
    // Case-insensitive; an absent header gives a null QByteArray.
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    // The decoded text fields of a URL-encoded or multipart body, in order
    // (multipart: the parts without a file name).
    QList<QPair<QString, QString>> formFields() const;
    QString field(const QString &name) const;
    // The multipart part named "file"; null when there is none.
    QByteArray fileData() const;
};

// How the server answers one request.
struct ScriptedReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;                // wait before answering
    bool silent = false;            // accept, read, and never answer
    bool gzip = false;              // send the body gzip-compressed with "Content-Encoding: gzip"
    int trickleMs = 0;              // send the body in four pieces this far apart
    int byteIntervalMs = 0;         // send the whole answer one byte at a time, this far apart
    bool closeAfterRequest = false; // read the request, then close without answering
    bool precompressed = false;     // the body is gzip already: send it with "Content-Encoding: gzip" as is

    static ScriptedReply text(int status, const QByteArray &contentType, const QByteArray &body);
    static ScriptedReply json(const QByteArray &body, int status = 200);
    static ScriptedReply html(const QByteArray &body, int status);
    static ScriptedReply redirect(int status, const QByteArray &location);
    static ScriptedReply silence();
    // Takes the request and closes the connection without a byte of answer.
    static ScriptedReply closeWithoutAnswer();
    // A JSON reply whose gzip body of a few hundred KB inflates to `inflatedBytes` zero bytes.
    static ScriptedReply gzipBomb(qint64 inflatedBytes);
    // A redirect to the same endpoint path on another server (another origin).
    static ScriptedReply redirectTo(int status, const class TestServer &server, const QString &path);
    ScriptedReply &withHeader(const QByteArray &name, const QByteArray &value);
    ScriptedReply &withCookie(const QByteArray &setCookie) { return withHeader("Set-Cookie", setCookie); }
    ScriptedReply &withDelay(int ms)
    {
        delayMs = ms;
        return *this;
    }
    ScriptedReply &compressed()
    {
        gzip = true;
        return *this;
    }
    ScriptedReply &trickled(int ms)
    {
        trickleMs = ms;
        return *this;
    }
    ScriptedReply &byteByByte(int ms)
    {
        byteIntervalMs = ms;
        return *this;
    }
};

// A loopback HTTP/1.1 server for the tests and the sample run. Paths given
// here are endpoint paths: the part after "/RepairServer" of the request.
// Every answer carries Content-Length and "Connection: close".
class TestServer : public QObject {
    Q_OBJECT
public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool listen(quint16 port = 0); // 127.0.0.1; 0 takes any free port
    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const; // "http://127.0.0.1:PORT/RepairServer"

    // Replaces the path's replies with this one (repeated for every request).
    void setReply(const QString &path, const ScriptedReply &reply);
    void setJson(const QString &path, const QByteArray &json) { setReply(path, ScriptedReply::json(json)); }
    // Appends to the path's queue: each request takes the next, the last repeats.
    void queueReply(const QString &path, const ScriptedReply &reply);
    // Answers unscripted paths from DIR/<path>.json, with "@BASE@" in it
    // standing for baseUrl(), or with the file DIR/<path> itself when it is
    // a picture (.png, .jpg) or a voice note (.amr); 404 otherwise. A reply
    // DIR/<path>.<field>-<value>.json comes first for requests with that
    // field (the detail of one order among several); one naming more fields
    // (<path>.<field>-<value>.<field>-<value>.json) before one naming fewer.
    void setSampleDir(const QString &dir) { sampleDir_ = dir; }

    QList<RecordedRequest> requests() const { return requests_; }
    QList<RecordedRequest> requests(const QString &path) const;
    int requestCount(const QString &path) const { return int(requests(path).size()); }
    RecordedRequest lastRequest(const QString &path) const; // invalid when none
    // Waits (running the event loop) until `count` requests to the path have
    // been recorded since the last clear().
    bool waitForRequests(const QString &path, int count, int timeoutMs = 5000);
    bool waitForRequest(const QString &path, int timeoutMs = 5000) { return waitForRequests(path, 1, timeoutMs); }
    // Requests whose answer has not been sent yet (delayed or silent).
    int pendingCount() const { return int(open_.size()); }

    // Forgets recorded requests and scripts and drops silent connections.
    void clear();

    static QByteArray gzip(const QByteArray &data);
    // Bytes of answers written to the sockets so far (cleared by clear()).
    qint64 bytesSent() const { return bytesSent_; }

signals:
    void requestReceived(const testsupport::RecordedRequest &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    ScriptedReply replyFor(const RecordedRequest &request);
    QString sampleFile(const RecordedRequest &request) const;
    void send(QTcpSocket *socket, const ScriptedReply &reply);
    void sendPieces(QTcpSocket *socket, QList<QByteArray> pieces, int intervalMs);

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
    QList<QPointer<QTcpSocket>> open_;
    QHash<QString, QList<ScriptedReply>> scripts_;
    QList<RecordedRequest> requests_;
    QString sampleDir_;
    qint64 bytesSent_ = 0;
};

} // namespace testsupport
