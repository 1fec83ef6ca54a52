#pragma once

#include <QJsonArray>
#include <QString>

class QLabel;

// The paging state of one server list: which page to ask for next, the
// records shown, and whether a load-more row may ask for another page.
// Screens keep one per list and send `start` and `limit` with every page or
// refresh request of that list.
class PagedList {
public:
    // A reply of more than this many records means more may follow. Fixed,
    // not derived from the limit.
    static constexpr int kFullPage = 9;
    static inline const QString kLoadingText = QStringLiteral("正在加载中...");

    QString start = QStringLiteral("0");
    QString startBak; // null until a pull-to-refresh saves a copy
    QString limit = QStringLiteral("10");
    QJsonArray records;
    bool hasMore = false;

    int count() const { return int(records.size()); }

    // A page reply's records: appended; the more flag and the next start follow.
    void takePage(const QJsonArray &page);
    // A refresh reply's records replace the list.
    void takeRefresh(const QJsonArray &page);

    // A pull-to-refresh begins: keep `start` to restore on a transport failure.
    void beginRefresh();
    // A reload from the first page that saves nothing (kind change, reappearing).
    void restart() { start = QStringLiteral("0"); }
    // The refresh request failed in transport: back to the saved start, if any.
    void refreshFailed();

    // The load-more row is about to show. True when it should send the page
    // request now; the label then reads "正在加载中..." so that the same row
    // does not send twice.
    bool claimLoadMore(QLabel *moreLabel) const;
};
