#pragma once

#include "ui/Opener.h"

#include <QString>

// How an order detail is opened: what its opener knows of the order and of
// itself. An order list and the home feed open the detail; each builds its
// opening with OrderOpening::of and nothing else.
struct OrderOpening {
    // The order as the opener's own record gives it.
    struct Order {
        QString repairFormId;
        QString formType;
        QString status;
    };

    // Who opens the detail.
    struct Opener {
        ui::OpenerRef screen; // its refresh flag and its view, where results show
        // An order list: the group list the order stood in, its place in that
        // list, and the repairman of repairman mode (null outside it).
        QString group;
        int position = 0;
        QString repairManId;
        // The home feed: the entry that the detail marks read.
        bool homeFeed = false;
        QString indexMessageId;

        static Opener orderList(ui::OpenerRef screen, const QString &group, int position, const QString &repairManId);
        static Opener feed(ui::OpenerRef screen, const QString &indexMessageId);
    };

    static OrderOpening of(const Order &order, const Opener &opener);

    QString repairFormId;
    QString repairType;                        // the order kind
    QString repairGroup;                       // the group code the detail starts from
    QString imageIndex;                        // the card's colour index
    bool actionShow = false;                   // the reporter may accept or ask for a re-fix
    bool actionShowWork = false;               // repairman mode: the sheet dispatches and urges
    QString repairManId;                       // null outside repairman mode
    ui::OpenerRef studentRepairViewController; // the opener
    QString fromView;                          // "index" from the home feed
    QString indexMessageId;
    ui::OpenerRef indexViewController; // the home feed, when it opened the detail

    bool isRepairmanMode() const { return !repairManId.isNull(); }
    bool isFromIndex() const;
};
