/*
 * Serves scripted HTTP/1.1 answers on the loopback address and records the requests, so a test can
 * steer the client and then read what it sent. Bytes gather in buffers_ per socket until a request
 * is whole; it is then parsed, recorded and announced by requestReceived, and only after that is
 * its answer chosen and sent. The answer comes from the path's script, else from the sample
 * folder, else it is a 404. A socket stays in open_ from the moment its request is whole until its
 * answer is written or the connection ends. Everything runs on the event loop, so a blocked loop
 * stops the server too.
 */
#include "support/TestServer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace testsupport {
namespace {

// Shared by baseUrl(), which adds it, and onReadyRead(), which strips it; the keys of scripts_ are
// therefore paths without it.
const QString prefix = QStringLiteral("/RepairServer");

struct Part {
    QByteArray name;
    QByteArray fileName; // null for a text field
    QByteArray data;
};

// Reads a quoted parameter out of a part's header block. The "; " in front of the key keeps name="
// from matching inside filename=". For name the key is 6 characters long, so the value starts 8
// past the match. Null when the parameter is absent.
QByteArray dispositionParam(const QByteArray &headers, const QByteArray &param)
{
    const QByteArray key = param + "=\"";
    const qsizetype start = headers.indexOf("; " + key);
    if (start < 0)
        return QByteArray();
    const qsizetype from = start + 2 + key.size();
    return headers.mid(from, headers.indexOf('"', from) - from);
}

// Walks the body from delimiter to delimiter. The CR LF before a delimiter belongs to the
// delimiter, so it is left out of the part's data. A part with no end of headers or no closing
// delimiter stops the walk, and the parts found so far are returned.
QList<Part> multipartParts(const QByteArray &body, const QByteArray &boundary)
{
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF after the delimiter
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headerEnd < 0 || next < 0)
            break;
        const QByteArray headers = body.mid(pos, headerEnd - pos);
        parts.append({dispositionParam(headers, "name"), dispositionParam(headers, "filename"),
                      body.mid(headerEnd + 4, next - headerEnd - 4)});
        // Skips the CR LF only, so pos stands on the next delimiter, where the top of the loop
        // expects it.
        pos = next + 2;
    }
    return parts;
}

QByteArray boundaryOf(const QByteArray &contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return QByteArray();
    QByteArray b = contentType.mid(at + 9);
    // Cuts off any parameter that follows the boundary.
    b.truncate(b.indexOf(';') < 0 ? b.size() : b.indexOf(';'));
    return b.trimmed();
}

QString decodeFormText(QByteArray text)
{
    // Plus signs must go before the percent decoding, or an encoded plus would turn into a space
    // as well: "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// A body without a multipart boundary is read as URL-encoded, whatever its Content-Type says. A
// pair without "=" becomes a name with a null value, and repeated names are all kept.
QList<QPair<QString, QString>> RecordedRequest::formFields() const
{
    QList<QPair<QString, QString>> fields;
    const QByteArray boundary = boundaryOf(header("Content-Type"));
    if (!boundary.isEmpty()) {
        for (const Part &p : multipartParts(body, boundary)) {
            if (p.fileName.isNull())
                fields.append({QString::fromUtf8(p.name), QString::fromUtf8(p.data)});
        }
        return fields;
    }
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.append({decodeFormText(pair.left(eq < 0 ? pair.size() : eq)),
                       eq < 0 ? QString() : decodeFormText(pair.mid(eq + 1))});
    }
    return fields;
}

// The first field of that name wins when it is repeated; null when there is none.
QString RecordedRequest::field(const QString &name) const
{
    for (const auto &[key, value] : formFields()) {
        if (key == name)
            return value;
    }
    return QString();
}

// Goes by the part's name alone, so a part named "file" counts even without a file name.
QByteArray RecordedRequest::fileData() const
{
    const QByteArray boundary = boundaryOf(header("Content-Type"));
    for (const Part &p : multipartParts(body, boundary)) {
        if (p.name == "file")
            return p.data;
    }
    return QByteArray();
}

ScriptedReply ScriptedReply::text(int status, const QByteArray &contentType, const QByteArray &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.withHeader("Content-Type", contentType);
    return r;
}

ScriptedReply ScriptedReply::json(const QByteArray &body, int status)
{
    return text(status, "application/json;charset=UTF-8", body);
}

ScriptedReply ScriptedReply::html(const QByteArray &body, int status)
{
    return text(status, "text/html;charset=UTF-8", body);
}

ScriptedReply ScriptedReply::redirect(int status, const QByteArray &location)
{
    ScriptedReply r;
    r.status = status;
    r.withHeader("Location", location);
    return r;
}

ScriptedReply ScriptedReply::silence()
{
    ScriptedReply r;
    r.silent = true;
    return r;
}

ScriptedReply ScriptedReply::closeWithoutAnswer()
{
    ScriptedReply r;
    r.closeAfterRequest = true;
    return r;
}

namespace {

// Raw deflate of `n` zero bytes from `zeros`, ended by `flush`.
QByteArray deflateZeros(z_stream &zs, const QByteArray &zeros, qsizetype n, int flush)
{
    // A chunk filled to the brim may mean that more output is waiting, so deflate runs again until
    // it leaves room. The stream is the caller's and carries on between calls; n must not exceed
    // the size of zeros.
    QByteArray out;
    char chunk[65536];
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    zs.avail_in = uInt(n);
    do {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        deflate(&zs, flush);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    } while (zs.avail_out == 0);
    return out;
}

void appendLittleEndian32(QByteArray &out, quint32 value)
{
    // Lowest byte first, as the gzip trailer wants it: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

ScriptedReply ScriptedReply::gzipBomb(qint64 inflatedBytes)
{
    // Made once per size, and cheaply: after a full flush a mebibyte of
    // zeros deflates to the same bytes as the one before, so one is
    // deflated and repeated, and the checksum is combined, not computed
    // over half a gigabyte.
    static QHash<qint64, QByteArray> made;
    // A reference into the cache: looking up a new size inserts an empty body, which the code
    // below fills in place.
    QByteArray &body = made[inflatedBytes];
    if (body.isEmpty()) {
        const qsizetype mebibyte = 1 << 20;
        const QByteArray zeros(mebibyte, '\0');
        // For 2.5 MiB, whole is 2 and rest is 524288.
        const qint64 whole = inflatedBytes / mebibyte;
        const qsizetype rest = qsizetype(inflatedBytes % mebibyte);
        z_stream zs{};
        deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_RLE); // raw: the gzip frame is added here
        // The length is given because the header holds zero bytes, which would otherwise end the
        // literal early.
        body = QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
        // A full flush ends on a byte boundary and forgets the earlier data, so copies of the
        // block can be joined without one referring back into another.
        const QByteArray block = whole > 0 ? deflateZeros(zs, zeros, mebibyte, Z_FULL_FLUSH) : QByteArray();
        for (qint64 i = 0; i < whole; ++i)
            body += block;
        // Needed even when rest is 0: finishing writes the last block, without which the stream
        // has no end.
        body += deflateZeros(zs, zeros, rest, Z_FINISH);
        deflateEnd(&zs);

        // The checksum of the zeros: that of a mebibyte, doubled up.
        uLong crc = crc32(0L, Z_NULL, 0);
        uLong power = crc32(0L, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(mebibyte));
        qint64 powerLength = mebibyte;
        // Walks the bits of whole while power stands for 1, 2, 4... MiB of zeros. For whole = 5,
        // binary 101, it takes the 1 MiB and the 4 MiB checksums and skips the 2 MiB one.
        for (qint64 left = whole; left > 0; left >>= 1) {
            if (left & 1)
                crc = crc32_combine64(crc, power, powerLength);
            power = crc32_combine64(power, power, powerLength);
            powerLength *= 2;
        }
        crc = crc32_combine64(crc, crc32(0L, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(rest)), rest);
        appendLittleEndian32(body, quint32(crc));
        // The gzip trailer holds the size modulo 2^32, so 5 GiB is written as 1 GiB.
        appendLittleEndian32(body, quint32(inflatedBytes & 0xffffffff));
    }
    ScriptedReply r = json(body);
    // Makes send() name the encoding without compressing the body a second time.
    r.precompressed = true;
    return r;
}

// The target server must be listening already, since its port goes into the address.
ScriptedReply ScriptedReply::redirectTo(int status, const TestServer &server, const QString &path)
{
    return redirect(status, (server.baseUrl() + path).toUtf8());
}

ScriptedReply &ScriptedReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Appends and never replaces, so a name given twice, such as Set-Cookie, goes out as two
    // header lines.
    headers.append({name, value});
    return *this;
}

TestServer::TestServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
}

TestServer::~TestServer()
{
    // The sockets are children of server_, which outlives the tables their
    // handlers touch: cut them loose before the members go.
    server_.close();
    // findChildren() returns a list of its own, so deleting the children does not disturb the
    // loop.
    for (QTcpSocket *socket : server_.findChildren<QTcpSocket *>()) {
        disconnect(socket, nullptr, this, nullptr);
        delete socket;
    }
}

bool TestServer::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

QString TestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + prefix;
}

void TestServer::setReply(const QString &path, const ScriptedReply &reply)
{
    // A list of one: replyFor() never takes the last entry, which is what makes it repeat.
    scripts_[path] = {reply};
}

// After setReply() the reply already there is served once before the queued one.
void TestServer::queueReply(const QString &path, const ScriptedReply &reply)
{
    scripts_[path].append(reply);
}

QList<RecordedRequest> TestServer::requests(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &r : requests_) {
        if (r.path == path)
            matching.append(r);
    }
    return matching;
}

RecordedRequest TestServer::lastRequest(const QString &path) const
{
    for (auto it = requests_.crbegin(); it != requests_.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return RecordedRequest();
}

// Requests recorded before the call count too. True means that they were recorded, not that they
// were answered, since the signal comes before the answer.
bool TestServer::waitForRequests(const QString &path, int count, int timeoutMs)
{
    if (requestCount(path) >= count)
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The loop is the context object, so the connection ends with it and the lambda cannot outlive
    // the locals it refers to.
    connect(this, &TestServer::requestReceived, &loop, [&] {
        if (requestCount(path) >= count)
            loop.quit();
    });
    loop.exec();
    // The loop may have ended by the timer or by the signal; counting again tells which result
    // holds.
    return requestCount(path) >= count;
}

// The sample folder and the listening port stay as they are, so unscripted paths are still
// answered from the samples afterwards.
void TestServer::clear()
{
    requests_.clear();
    scripts_.clear();
    bytesSent_ = 0;
    for (const QPointer<QTcpSocket> &socket : std::as_const(open_)) {
        if (socket)
            socket->abort();
    }
    open_.clear();
}

void TestServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            open_.removeAll(socket);
            // Deferred, because the socket itself is emitting the signal being handled.
            socket->deleteLater();
        });
    }
}

// One request per connection: read the head, then Content-Length bytes.
void TestServer::onReadyRead(QTcpSocket *socket)
{
    if (socket->property("handled").toBool()) {
        socket->readAll(); // one request per connection
        return;
    }
    // A request may arrive in several reads. Nothing is consumed until it is whole, and each read
    // parses the buffer again from the start.
    QByteArray &buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        // A repeated header is joined into one value: "a" and then "b" are kept as "a, b".
        request.headers[name] = request.headers.contains(name) ? request.headers[name] + ", " + value : value;
    }
    // Without a Content-Length this is 0, so the request counts as whole at the end of its head
    // and its body is recorded as empty.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;

    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype q = target.indexOf('?');
    request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
    request.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
    // The added slash keeps a longer first segment that merely begins with the prefix from being
    // cut. "/RepairServer/login?x=1" gives the path "/login" and the query "x=1".
    if (request.path.startsWith(prefix + '/'))
        request.path = request.path.mid(prefix.size());
    request.body = buffer.mid(headEnd + 4, length);
    // Must follow the copying of the body, since buffer refers to the entry removed here.
    buffers_.remove(socket);
    socket->setProperty("handled", true);
    open_.append(socket);

    // The order matters: a slot of requestReceived finds the request already recorded, and can
    // still set the reply to this very request, as ReplyScript does.
    requests_.append(request);
    emit requestReceived(request);
    answer(socket, request);
}

void TestServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    const ScriptedReply reply = replyFor(request);
    if (reply.silent)
        return; // stays open until clear() or the client gives up
    if (reply.closeAfterRequest) {
        open_.removeAll(socket);
        socket->disconnectFromHost();
        return;
    }
    // The socket is the timer's context, so a delayed answer is dropped when the socket is deleted
    // first.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { send(socket, reply); });
    else
        send(socket, reply);
}

ScriptedReply TestServer::replyFor(const RecordedRequest &request)
{
    const QString &path = request.path;
    auto it = scripts_.find(path);
    // Takes from the queue while more than one reply is left; the last stays and repeats.
    if (it != scripts_.end() && !it->isEmpty())
        return it->size() > 1 ? it->takeFirst() : it->first();
    if (!sampleDir_.isEmpty() && !path.contains(QStringLiteral(".."))) {
        QFile reply(sampleFile(request));
        if (reply.open(QIODevice::ReadOnly))
            return ScriptedReply::json(reply.readAll().replace("@BASE@", baseUrl().toUtf8()));
        // Files the replies point at (pictures, voice notes), by their ending.
        static const QHash<QString, QByteArray> types{{QStringLiteral("png"), "image/png"},
                                                      {QStringLiteral("jpg"), "image/jpeg"},
                                                      {QStringLiteral("amr"), "audio/amr"}};
        const QByteArray type = types.value(QFileInfo(path).suffix().toLower());
        QFile file(sampleDir_ + path);
        // An ending outside the table has no type, so such a path falls through to the 404 even if
        // the file exists.
        if (!type.isEmpty() && file.open(QIODevice::ReadOnly))
            return ScriptedReply::text(200, type, file.readAll());
    }
    return ScriptedReply::html("<html><body>no reply for " + path.toUtf8() + "</body></html>", 404);
}

// DIR/<path>.json, or a variant DIR/<path>.<field>-<value>[.<field>-<value>...].json
// whose fields all equal the request's; the variant naming most fields wins.
// Variants are found by listing the folder, so no request text ever becomes
// part of a path.
QString TestServer::sampleFile(const RecordedRequest &request) const
{
    const QFileInfo base(sampleDir_ + request.path + QStringLiteral(".json"));
    QString best = base.filePath();
    qsizetype bestCount = 0;
    const QString prefix = base.completeBaseName() + QLatin1Char('.');
    const QStringList variants = QDir(base.path()).entryList({prefix + QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : variants) {
        // The 5 is the length of ".json". For the path "/detail", "detail.id-7.state-2.json" gives
        // the conditions "id-7" and "state-2". A value holding a dot would be split here and could
        // not match.
        const QStringList conditions = name.mid(prefix.size(), name.size() - prefix.size() - 5).split(QLatin1Char('.'));
        bool matches = true;
        for (const QString &condition : conditions) {
            const qsizetype dash = condition.indexOf(QLatin1Char('-'));
            // The first dash divides field from value, so a value may hold dashes but a field name
            // may not.
            if (dash <= 0 || request.field(condition.left(dash)) != condition.mid(dash + 1))
                matches = false;
        }
        // Strictly more conditions are needed to replace the best, so among equals the first one
        // listed stays.
        if (matches && conditions.size() > bestCount) {
            best = base.path() + QLatin1Char('/') + name;
            bestCount = conditions.size();
        }
    }
    return best;
}

void TestServer::send(QTcpSocket *socket, const ScriptedReply &reply)
{
    QByteArray body = reply.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // Compression comes before the Content-Length is written, because that header counts the bytes
    // as sent.
    if (reply.gzip)
        body = gzip(body);
    if (reply.gzip || reply.precompressed)
        head += "Content-Encoding: gzip\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    QList<QByteArray> pieces{head + body};
    // Takes precedence over trickleMs, and spaces out the head as well as the body.
    if (reply.byteIntervalMs > 0) {
        const QByteArray all = head + body;
        pieces.clear();
        for (char c : all)
            pieces.append(QByteArray(1, c));
        sendPieces(socket, pieces, reply.byteIntervalMs);
        return;
    }
    if (reply.trickleMs > 0) {
        // A quarter rounded up, so there are never more than four pieces: 10 bytes go as 3, 3, 3,
        // 1 and 5 bytes as 2, 2, 1. The head goes first, as a piece of its own.
        const qsizetype step = std::max<qsizetype>(1, (body.size() + 3) / 4);
        pieces = {head};
        for (qsizetype at = 0; at < body.size(); at += step)
            pieces.append(body.mid(at, step));
    }
    sendPieces(socket, pieces, reply.trickleMs);
}

// Writes the first piece and schedules itself with a copy of the rest. The list must not be empty;
// send() puts at least the head in it.
void TestServer::sendPieces(QTcpSocket *socket, QList<QByteArray> pieces, int intervalMs)
{
    bytesSent_ += socket->write(pieces.takeFirst());
    if (pieces.isEmpty()) {
        // The last piece is written, so the request is no longer pending. disconnectFromHost()
        // lets the buffered bytes go out before it closes.
        open_.removeAll(socket);
        socket->disconnectFromHost();
        return;
    }
    // Pushes the piece out now, so that the client sees the pause between pieces.
    socket->flush();
    QTimer::singleShot(intervalMs, socket,
                       [this, socket, pieces, intervalMs] { sendPieces(socket, pieces, intervalMs); });
}

QByteArray TestServer::gzip(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY); // 16: gzip header
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        // Z_OK here means that the chunk filled up before the end, so the loop goes on;
        // Z_STREAM_END ends it.
        rc = deflate(&zs, Z_FINISH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    } while (rc == Z_OK);
    deflateEnd(&zs);
    return out;
}

} // namespace testsupport
