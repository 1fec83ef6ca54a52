#pragma once

#include "ui/LoadMoreRow.h"
#include "ui/PagedList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;
namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The feedback thread's state and rows, apart from the screen: its paging
// (older pages go in front, the load-more row is row 0), who wrote a
// message, the row heights and views, the level images and the duration text.
namespace FeedBackRows {

// The thread's records and paging, over the list's paging state.
class Thread {
public:
    explicit Thread(PagedList &list) : paging(list) {}

    PagedList &paging; // start, limit, hasMore; `records` is the list shown

    const QJsonArray &records() const { return paging.records; }
    int count() const { return paging.count(); }
    bool hasMore() const { return paging.hasMore; }

    // A page reply. The first page becomes the list; an older page goes in
    // front of it. Returns the table row to bring to the bottom: the last
    // row after the first page, row (reply size - 1) after an older one;
    // -1 when that row does not exist (an empty page).
    int takePage(const QJsonArray &page);
    // A message sent from this screen, at the bottom.
    void append(const QJsonObject &record);

    int rowCount() const { return count() + (hasMore() ? 1 : 0); }
    bool isMoreRow(int row) const { return hasMore() && row == 0; }
    // The record shown in a table row, or -1 for the load-more row.
    int recordIndex(int row) const { return hasMore() ? row - 1 : row; }
    int lastRow() const { return rowCount() - 1; }
};

constexpr int kMoreRowHeight = 20;
constexpr int kVoiceRowHeight = 47;
constexpr int kVoiceIconTag = 50000; // plus the message's index in the records
constexpr int kContentWidth = 215;   // the width a text message wraps at

// "type" "1" is a text; anything else shows as a voice note.
bool isText(const QJsonObject &record);
// The author is the signed-in user: both ids read as integers.
bool isOwn(const QJsonObject &record, const QString &userId);
// The height a text needs in the system font of 12 at the content width.
int contentHeight(const QString &text);
int rowHeight(const Thread &thread, int row);

// The load-more row: "更多..." on (238, 238, 238).
ui::LoadMoreLooks moreLooks();
QLabel *moreLabel(platform::TableViewCell *cell);
// A message row, in a reused row of the table where there is one (texts
// and voice notes have their own); a voice note's icon calls onVoiceTap
// with the record's index. `shaded`: the load-more row is shown.
platform::TableViewCell *messageRow(platform::TableView *table, const QJsonObject &record, int index, bool own,
                                    bool shaded, const std::function<void(int index)> &onVoiceTap);

// The level image for a linear input level (each bound belongs to the lower image).
QString levelImageName(double level);

// A decimal text cut to `places` decimals towards minus infinity, as
// decimal text: ("3.9", 0) -> "3", ("-0.5", 0) -> "-1".
QString notRounding(const QString &decimal, int places);

} // namespace FeedBackRows
