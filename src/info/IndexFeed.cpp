/*
 * Turns the home feed's JSON into plain values for the screen and keeps no state of its own.
 * content() runs on a reply's data object and passes the entries on as raw JSON, so the cost of
 * reading one falls to entry() or kindOf() when a row asks for it.
 */
#include "info/IndexFeed.h"

#include "info/WebImage.h"
#include "platform/core/JsonReader.h"

#include <QJsonArray>

using platform::JsonReader;

namespace IndexFeed {

namespace {
QString textOf(const QJsonObject &o, const char *key)
{
    // A null text is swapped for an empty one, so no field of an Entry is ever null.
    const QString t = JsonReader::text(o.value(QLatin1String(key)));
    return t.isNull() ? QString(QLatin1String("")) : t;
}
} // namespace

Kind kindOf(const QJsonValue &value)
{
    const QString type = textOf(value.toObject(), "type");
    // The code is compared as text, so a type sent as the number 2 matches kThread just as "2"
    // does.
    return type == kOrder ? Kind::Order : type == kThread ? Kind::Thread : type == kNotice ? Kind::Notice : Kind::Inert;
}

Entry entry(const QJsonValue &value)
{
    Entry e;
    const QJsonObject o = value.toObject();
    e.kind = kindOf(value);
    e.title = textOf(o, "title");
    e.content = textOf(o, "content");
    e.iconName = textOf(o, "iconName");
    e.messageId = textOf(o, "messageId");
    e.indexMessageId = QString::number(JsonReader::integer(o.value(QLatin1String("indexMessageId"))));
    e.repairStatus = textOf(o, "repairStatus");
    e.formType = textOf(o, "formType");
    return e;
}

int rowHeight(Kind kind)
{
    switch (kind) {
    case Kind::Order: return kOrderRowHeight;
    case Kind::Thread:
    case Kind::Notice: return kTextRowHeight;
    case Kind::Inert: break;
    }
    return kInertRowHeight;
}

Content content(const QJsonObject &data)
{
    Content c;
    const QJsonArray images = data.value(QLatin1String("imageList")).toArray();
    // The first image alone is considered: if its address fails the check, later ones are not
    // tried.
    if (!images.isEmpty()) {
        const QUrl url(JsonReader::text(images.first().toObject().value(QLatin1String("url"))));
        if (isWebImageURL(url))
            c.banner = url;
    }
    c.entries = data.value(QLatin1String("messageList")).toArray();
    return c;
}

QString iconImageName(const QString &iconName)
{
    // A name such as "a/b" or "c:d" is refused whole instead of being trimmed.
    if (iconName.isEmpty() || iconName.contains(QLatin1Char('/')) || iconName.contains(QLatin1Char('\\')) ||
        iconName.contains(QLatin1String("..")) || iconName.contains(QLatin1Char(':')))
        return QString();
    return iconName;
}

} // namespace IndexFeed
