/*
 * Builds the ordered field list of a feedback request from the user's input, the current edition
 * and the device passed in.
 */
#include "account/SuggestionFields.h"

#include "net/Edition.h"
#include "platform/core/Device.h"

namespace suggestion {

std::optional<QString> phoneModel(const platform::Device &device)
{
    const QString prefix = device.model.left(4);
    // The 20 points are the status bar: a 568-point screen leaves 548 and counts as iPhone5, while
    // a 480-point screen leaves 460 and counts as iPhone4.
    if (prefix == QLatin1String("iPho"))
        return device.screenHeight - 20 > 540 ? QStringLiteral("iPhone5") : QStringLiteral("iPhone4");
    if (prefix == QLatin1String("iPad"))
        return QStringLiteral("iPad");
    if (prefix == QLatin1String("iPod"))
        return QStringLiteral("iPod");
    return std::nullopt;
}

net::Fields fields(const QString &email, const QString &content, const platform::Device &device)
{
    const net::Edition &edition = net::Edition::current();
    net::Fields f{
        {QStringLiteral("email"), email.isNull() ? QStringLiteral("") : email},
        {QStringLiteral("content"), content},
        {QStringLiteral("version"), QStringLiteral("%1_%2").arg(edition.schoolCode, edition.displayVersion)},
        {QStringLiteral("Brand"), QStringLiteral("Apple")},
    };
    // Appended here, between Brand and operatingSystem, to keep the sending order; an unrecognised
    // model adds no entry at all, not an empty one.
    if (const std::optional<QString> model = phoneModel(device))
        f.append({QStringLiteral("phoneModel"), *model});
    f.append({QStringLiteral("operatingSystem"), device.systemVersion});
    f.append({QStringLiteral("netState"), QStringLiteral("WIFI")});
    return f;
}

} // namespace suggestion
