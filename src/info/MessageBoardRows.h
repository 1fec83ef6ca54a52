#pragma once

#include "ui/LoadMoreRow.h"

#include <QJsonObject>

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The rows of the message-board list. A message record ("messageId",
// "title", "typeName", "createName", "createUserId", "count",
// "createDate", "isRead", "content") is kept whole as the server sent it.
namespace MessageBoardRows {

constexpr int kRowHeight = 79; // every row, the load-more row included

// In a reused row of the table where there is one.
platform::TableViewCell *messageRow(platform::TableView *table, const QJsonObject &record);
ui::LoadMoreLooks loadMoreLooks();

} // namespace MessageBoardRows
