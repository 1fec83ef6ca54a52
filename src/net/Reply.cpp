/*
 * Turns a reply text into the envelope object that the accessors read, taking the value parsed
 * beforehand when the text is the one being handed over and parsing it here otherwise.
 */
#include "net/Reply.h"

#include "net/PreparedReply.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace net {

using platform::JsonReader;

Reply::Reply(const QString &text)
{
    if (text.isNull())
        return;
    // The text an owner is being handed has been parsed already.
    const PreparedReply *prepared = PreparedReply::beingHanded();
    // Same buffer and same length: this is the handed text itself. An equal text in another buffer
    // is parsed again below.
    if (prepared && prepared->parsed && prepared->text.constData() == text.constData() &&
        prepared->text.size() == text.size()) {
        if (prepared->value)
            object_ = prepared->value->toObject();
        else
            platform::log(prepared->parseError);
        return;
    }
    if (const std::optional<QJsonValue> value = JsonReader::parse(text))
        object_ = value->toObject();
}

bool Reply::success() const
{
    return JsonReader::boolean(object_.value(QLatin1String("success")));
}

QString Reply::message() const
{
    return JsonReader::text(object_.value(QLatin1String("message")));
}

} // namespace net
