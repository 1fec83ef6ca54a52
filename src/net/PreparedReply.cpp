#include "net/PreparedReply.h"

#include "platform/core/JsonReader.h"

#include <QStringDecoder>

namespace net {
namespace {

const PreparedReply *handing = nullptr; // main thread only

// The body as text; null when it is not valid UTF-8.
QString decodeUtf8(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    if (decoder.hasError())
        return QString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The body as the decoder reads it, without the initial byte order mark it
// skips: the same bytes the text encodes back to, without copying them.
QByteArray withoutBom(const QByteArray &body)
{
    if (!body.startsWith("\xEF\xBB\xBF"))
        return body;
    return QByteArray::fromRawData(body.constData() + 3, body.size() - 3);
}

} // namespace

std::shared_ptr<const PreparedReply> PreparedReply::decoded(const QByteArray &body)
{
    auto reply = std::make_shared<PreparedReply>();
    reply->text = decodeUtf8(body);
    return reply;
}

std::shared_ptr<const PreparedReply> PreparedReply::from(const QByteArray &body)
{
    auto reply = std::make_shared<PreparedReply>();
    reply->text = decodeUtf8(body);
    reply->parsed = true;
    // Valid UTF-8 is its own UTF-8 form: parsed as received, not from a copy.
    if (!reply->text.isNull())
        reply->value = platform::JsonReader::parseQuietly(withoutBom(body), &reply->parseError);
    return reply;
}

const PreparedReply *PreparedReply::beingHanded()
{
    return handing;
}

PreparedReply::Handing::Handing(const PreparedReply *reply) : outer_(handing)
{
    handing = reply;
}

PreparedReply::Handing::~Handing()
{
    handing = outer_;
}

} // namespace net
