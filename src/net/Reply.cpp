#include "net/Reply.h"

#include "platform/JsonReader.h"

namespace net {

using platform::JsonReader;

Reply::Reply(const QString &text)
{
    if (text.isNull())
        return;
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
