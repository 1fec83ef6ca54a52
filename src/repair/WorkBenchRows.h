#pragma once

#include "ui/LoadMoreRow.h"

#include <QJsonObject>
#include <QString>

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The rows of the workbench's repairmen and materials lists. A row's views
// are made once per cell and filled for the record at its position; a list
// of n records has n + 1 rows, the last being the load-more row.
namespace WorkBenchRows {

constexpr int kManRowHeight = 90;
constexpr int kThingRowHeight = 88;

// "%d" of a count that came as a number or a text; "0" when missing or not numeric.
QString countText(const QJsonObject &record, const QString &key);
// A quantity followed by the record's unit, with no space ("12个").
QString quantityText(const QJsonObject &record, const QString &key);

// The repairman's user id as text; null when missing, null or empty.
QString repairmanId(const QJsonObject &record);
// The title of that repairman's order lists: "%@维修单" with the name.
QString ordersTitle(const QJsonObject &record);

// A record's row of the table, in a reused row where there is one.
platform::TableViewCell *manRow(platform::TableView *table, const QJsonObject &record);
platform::TableViewCell *thingRow(platform::TableView *table, const QJsonObject &record);

// With more to come, the one label "更多..."; otherwise the end picture.
ui::LoadMoreLooks loadMoreLooks();

} // namespace WorkBenchRows
