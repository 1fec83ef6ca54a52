/*
 * Keeps the materials list's sort state and picks its header arrows.
 */
#include "repair/WorkBenchLists.h"

namespace WorkBench {

void MaterialsQuery::sortBy(const QString &column)
{
    // Compared before order changes below: a second tap on stock turns "1" into "2".
    if (order == column)
        dir = dir == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
    else
        dir = QStringLiteral("1");
    order = column;
}

QString MaterialsQuery::arrowImage(Column column) const
{
    if (column != chosen())
        return QStringLiteral("down");
    return dir == QLatin1String("1") ? QStringLiteral("down_foc") : QStringLiteral("up_foc");
}

} // namespace WorkBench
