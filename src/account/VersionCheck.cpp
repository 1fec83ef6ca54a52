/*
 * Sorts a version reply into one of four outcomes and separately vets the address that came with
 * it. fromReply copies url unchecked, so updateAddress is the step that decides whether it can be
 * opened.
 */
#include "account/VersionCheck.h"

#include "net/Reply.h"
#include "platform/core/JsonReader.h"

VersionCheck VersionCheck::fromReply(const net::Reply &reply)
{
    VersionCheck check;
    if (!reply.hasData())
        return check;
    // One record; a list stands for its first record.
    const QJsonValue data = reply.data();
    const QJsonObject record = data.isArray() ? data.toArray().at(0).toObject() : data.toObject();
    const QJsonValue code = record.value(QLatin1String("versionCode"));
    // Only an explicit null stops here: a missing key reads as Undefined, which isNull does not
    // match.
    if (code.isNull()) {
        check.outcome = Outcome::NoInfo;
        return check;
    }
    check.versionCode = platform::JsonReader::integer(code);
    check.url = platform::JsonReader::text(record.value(QLatin1String("url")));
    // Code 5 gives Update, code 4 gives UpToDate.
    check.outcome = check.versionCode >= newerThanBuild ? Outcome::Update : Outcome::UpToDate;
    return check;
}

std::optional<QUrl> VersionCheck::updateAddress(const QString &url)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty())
        return std::nullopt;
    return address;
}
