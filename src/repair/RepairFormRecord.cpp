/*
 * Reads single fields of a repair order's JSON object and turns its codes into what the screens
 * show: titles, label images, list groups and background names. The functions keep no state and
 * depend only on their arguments. Codes are compared as text, so a status has to be read with
 * text() first, where a number becomes its decimal digits.
 */
#include "repair/RepairFormRecord.h"

#include "platform/core/JsonReader.h"

using platform::JsonReader;

namespace RepairForm {

QString text(const RepairFormRecord &record, const QString &key)
{
    const QString value = JsonReader::text(record.value(key));
    return value.isNull() ? QString(QLatin1String("")) : value;
}

int count(const RepairFormRecord &record, const QString &key)
{
    return JsonReader::integer(record.value(key));
}

QString title(const RepairFormRecord &record)
{
    return QStringLiteral("%1(%2)").arg(text(record, QStringLiteral("itemPname")),
                                        text(record, QStringLiteral("itemName")));
}

QString kindTitle(const QString &kind)
{
    if (kind == kAllKinds)
        return QStringLiteral("全部报修");
    if (kind == kDormitory)
        return QStringLiteral("宿舍报修");
    if (kind == kPublicRoom)
        return QStringLiteral("公共室内");
    if (kind == kPublicOutdoor)
        return QStringLiteral("公共室外");
    return QString();
}

QString listLabelImage(const QString &group, const QString &status)
{
    if (group == kInProgress)
        return status == QLatin1String("-1") ? QStringLiteral("lable_fx") : QString();
    if (group == kFinished) {
        if (status == QLatin1String("8"))
            return QStringLiteral("lable_yzf");
        if (status == QLatin1String("3"))
            return QStringLiteral("lable_ywx");
        if (status == QLatin1String("6"))
            return QStringLiteral("lable_fxwc");
    }
    return QString();
}

QString labelImage(const QString &status)
{
    if (status == QLatin1String("-1"))
        return QStringLiteral("lable_fx");
    // The other states share the finished list's table, so "8" gives "lable_yzf" here as well;
    // "-1" is tested before because that table has no entry for it.
    return listLabelImage(kFinished, status);
}

QString groupForStatus(const QString &status, const QString &openerGroup)
{
    if (status == QLatin1String("1"))
        return kNotAccepted;
    if (status == QLatin1String("2") || status == QLatin1String("-1"))
        return kInProgress;
    if (awaitsAcceptance(status))
        return openerGroup;
    return kFinished;
}

bool awaitsAcceptance(const QString &status)
{
    return status == QLatin1String("3") || status == QLatin1String("6");
}

int colourNumber(int index)
{
    // In C++ the remainder takes the sign of the index: -1 gives -1, becomes 5 and ends as 6,
    // while 7 gives 1 and ends as 2.
    const int m = index % 6;
    return (m < 0 ? m + 6 : m) + 1;
}

QString listBackgroundImage(int index)
{
    // arg() fills only %1, so index 0 gives "%@_list_bg1", with the prefix left for
    // Images::skinned.
    return QStringLiteral("%@_list_bg%1").arg(colourNumber(index));
}

} // namespace RepairForm
