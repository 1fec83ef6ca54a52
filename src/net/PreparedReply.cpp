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
    if (!reply->text.isNull())
        reply->value = platform::JsonReader::parseQuietly(reply->text.toUtf8(), &reply->parseError);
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
