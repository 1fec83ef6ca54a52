#pragma once

#include "ui/PagedList.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <variant>

// State of the workbench's two server lists, kept apart from their views.
namespace WorkBench {

// What the materials list asks the server for: sort column, direction and
// the name searched for.
struct MaterialsQuery {
    enum class Column { Use, Stock };

    QString order = QStringLiteral("0"); // "0" none, "1" stock, "2" monthly use
    QString dir = QStringLiteral("1");   // "1" downward, "2" upward
    QString condition = QStringLiteral("");

    // A tap on a header: the other column is chosen going down, the chosen
    // one flips its direction. Unsorted counts as neither chosen.
    void sortByUse() { sortBy(QStringLiteral("2")); }
    void sortByStock() { sortBy(QStringLiteral("1")); }

    // The header as it shows: unsorted looks like monthly use going down.
    Column chosen() const { return order == QLatin1String("1") ? Column::Stock : Column::Use; }
    // "down_foc" or "up_foc" for the chosen column, "down" for the other.
    QString arrowImage(Column column) const;

    bool operator==(const MaterialsQuery &o) const
    {
        return order == o.order && dir == o.dir && condition == o.condition;
    }

private:
    void sortBy(const QString &column);
};

// One paged list and what it has in flight. A page is asked for once at a
// time and never while a refresh runs (its start would be the refresh's
// "0"); a refresh makes any page still in flight stale; a refresh that
// fails puts back the start and the query of what the list shows, so the
// next page continues the records on screen.
//
// Each request gets a ticket; an answer with a ticket that is no longer
// current is refused (the caller drops it).
template <typename Query = std::monostate>
class ServerList {
public:
    using Ticket = std::uint64_t;
    static constexpr Ticket kNone = 0;

    PagedList paging;
    Query query; // what the next request asks for

    bool pageInFlight() const { return page_ != kNone; }
    bool refreshInFlight() const { return refresh_ != kNone; }
    // The query of the records on screen.
    const Query &shownQuery() const { return shown_; }

    // The first page, asked for when the screen loads.
    Ticket beginFirstPage()
    {
        page_ = ++serial_;
        return page_;
    }
    // The load-more row wants the next page: a ticket, or kNone when there
    // is nothing more or a request is already out.
    Ticket beginPage()
    {
        if (!paging.hasMore || pageInFlight() || refreshInFlight())
            return kNone;
        page_ = ++serial_;
        return page_;
    }
    bool takePage(Ticket ticket, const QJsonArray &records)
    {
        if (ticket == kNone || ticket != page_)
            return false;
        page_ = kNone;
        paging.takePage(records);
        return true;
    }
    // A page failed or came without records: the list stays as it was.
    bool pageFailed(Ticket ticket)
    {
        if (ticket == kNone || ticket != page_)
            return false;
        page_ = kNone;
        return true;
    }

    // Restart from the first page with `query` as it is now.
    Ticket beginRefresh()
    {
        if (!refreshInFlight())
            savedStart_ = paging.start; // a refresh already out started from "0"
        paging.start = QStringLiteral("0");
        paging.startBak = savedStart_;
        page_ = kNone;
        refresh_ = ++serial_;
        refreshQuery_ = query;
        return refresh_;
    }
    bool takeRefresh(Ticket ticket, const QJsonArray &records)
    {
        if (ticket == kNone || ticket != refresh_)
            return false;
        refresh_ = kNone;
        shown_ = refreshQuery_;
        paging.takeRefresh(records);
        return true;
    }
    bool refreshFailed(Ticket ticket)
    {
        if (ticket == kNone || ticket != refresh_)
            return false;
        refresh_ = kNone;
        paging.start = savedStart_;
        query = shown_;
        return true;
    }

    // A reply's "data" for the request of this ticket: its records taken,
    // or, without a list of records, the request counted as failed.
    enum class Answer { Taken, NoRecords, Stale };
    Answer answer(Ticket ticket, bool isRefresh, const QJsonValue &data)
    {
        if (!data.isArray())
            return (isRefresh ? refreshFailed(ticket) : pageFailed(ticket)) ? Answer::NoRecords : Answer::Stale;
        const bool taken = isRefresh ? takeRefresh(ticket, data.toArray()) : takePage(ticket, data.toArray());
        return taken ? Answer::Taken : Answer::Stale;
    }

private:
    Ticket serial_ = kNone;
    Ticket page_ = kNone;
    Ticket refresh_ = kNone;
    QString savedStart_;
    Query shown_;
    Query refreshQuery_;
};

using RepairmenList = ServerList<>;
using MaterialsList = ServerList<MaterialsQuery>;

} // namespace WorkBench
