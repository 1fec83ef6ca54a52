/*
 * Moves the paging state forward as replies arrive and back when a refresh fails.
 */
#include "ui/PagedList.h"

#include <QLabel>

void PagedList::takePage(const QJsonArray &page)
{
    if (records.isEmpty())
        records = page;
    else
        for (const QJsonValue &record : page)
            records.append(record);

    // With limit "10", a reply of 10 records moves start from "0" to "10"; one of 7 clears hasMore
    // and leaves start alone.
    hasMore = page.size() > kFullPage;
    if (hasMore)
        start = QString::number(start.toInt() + limit.toInt());
}

void PagedList::takeRefresh(const QJsonArray &page)
{
    records = QJsonArray();
    takePage(page);
}

void PagedList::beginRefresh()
{
    startBak = start;
    start = QStringLiteral("0");
}

void PagedList::refreshFailed()
{
    if (!startBak.isNull())
        start = startBak;
}

bool PagedList::claimLoadMore(QLabel *moreLabel) const
{
    if (!hasMore || !moreLabel || moreLabel->text() == kLoadingText)
        return false;
    moreLabel->setText(kLoadingText);
    return true;
}
