#pragma once

#include "ui/LoadMoreRow.h"

#include <QJsonObject>
#include <QRect>

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The rows of the notice list and of the notice detail.
namespace NoticeRows {

constexpr int kRowHeight = 95; // every list row, the load-more row included

// A notice on its card; the title is bold while the notice is unread.
// In a reused row of the table where there is one.
platform::TableViewCell *noticeRow(platform::TableView *table, const QJsonObject &notice);
ui::LoadMoreLooks loadMoreLooks();

// The detail's three rows: title with its type badge, author and date, text.
constexpr int kAuthorRowHeight = 36;
int titleRowHeight(const QJsonObject &notice);
// 45 until the notice has been shown, then room for the text view.
int textRowHeight(bool shown, bool fourInch);
// The type badge for a type name of `length` characters under a title
// ending at `titleBottom`: it grows to the left from a fixed right edge.
QRect badgeFrame(int length, int titleBottom);

platform::TableViewCell *titleRow(const QJsonObject &notice);
platform::TableViewCell *authorRow(const QJsonObject &notice);
platform::TableViewCell *textRow(const QJsonObject &notice, bool fourInch);

} // namespace NoticeRows
