/*
 * Turns the "data" of the statistics reply into display texts: read picks the four period objects,
 * block fills each from its time and three counts, and countText formats the counts, so absent
 * parts show as zeros instead of failing the whole reply.
 */
#include "repair/RepairStatistics.h"

#include "platform/core/JsonReader.h"

#include <QJsonObject>

namespace RepairStatistics {

QString countText(const QJsonValue &value)
{
    return QString::number(platform::JsonReader::integer(value));
}

namespace {
// The keys set the order of the counts; the array reference makes the compiler accept only lists
// of exactly three.
Block block(const QJsonValue &value, const char *const (&keys)[3])
{
    const QJsonObject o = value.toObject(); // empty when missing or not an object
    Block b;
    b.time = platform::JsonReader::text(o.value(QLatin1String("time")));
    if (b.time.isNull())
        b.time = QString(QLatin1String(""));
    for (int i = 0; i < 3; ++i)
        b.counts[size_t(i)] = countText(o.value(QLatin1String(keys[i])));
    return b;
}
} // namespace

std::optional<Figures> read(const QJsonValue &data)
{
    // An empty object passes this test and gives four blocks of zeros, not a missing result.
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject o = data.toObject();
    static const char *const monthKeys[3] = {"totalRepair", "noAccept", "beRepair"};
    static const char *const blockKeys[3] = {"totalRepair", "dealRepair", "finishCount"};
    Figures f;
    f.month = block(o.value(QLatin1String("monthRepair")), monthKeys);
    f.today = block(o.value(QLatin1String("todayRepair")), blockKeys);
    f.week = block(o.value(QLatin1String("weekRepair")), blockKeys);
    f.year = block(o.value(QLatin1String("yearRepair")), blockKeys);
    return f;
}

} // namespace RepairStatistics
