/*
 * Builds the description an order detail is opened with. An opener is first made as an order list
 * or as the home feed, then combined with the order's record into the group, kind and permitted
 * actions. The two kinds of opener fill different fields, and those left alone keep their
 * defaults.
 */
#include "repair/OrderOpening.h"

#include "repair/IndexReadMark.h"
#include "repair/RepairFormRecord.h"

OrderOpening::Opener OrderOpening::Opener::orderList(ui::OpenerRef screen, const QString &group, int position,
                                                     const QString &repairManId)
{
    Opener o;
    o.screen = std::move(screen);
    o.group = group;
    o.position = position;
    o.repairManId = repairManId;
    return o;
}

OrderOpening::Opener OrderOpening::Opener::feed(ui::OpenerRef screen, const QString &indexMessageId)
{
    Opener o;
    o.screen = std::move(screen);
    o.homeFeed = true;
    o.indexMessageId = indexMessageId;
    return o;
}

OrderOpening OrderOpening::of(const Order &order, const Opener &opener)
{
    OrderOpening o;
    o.repairFormId = order.repairFormId;
    o.studentRepairViewController = opener.screen;
    const bool finished = RepairForm::awaitsAcceptance(order.status);
    if (opener.homeFeed) {
        // The feed knows no group: the status stands for it, and only a
        // finished order brings its kind along.
        o.fromView = QStringLiteral("index");
        o.indexMessageId = opener.indexMessageId;
        o.indexViewController = opener.screen;
        o.imageIndex = QStringLiteral("1");
        // A status that is neither in progress nor finished leaves the group and the kind null;
        // the detail's own reply supplies them later.
        if (order.status == RepairForm::kInProgress) {
            o.repairGroup = RepairForm::kInProgress;
        } else if (finished) {
            o.repairGroup = RepairForm::kFinished;
            o.actionShow = true;
            o.repairType = order.formType;
        }
        return o;
    }
    o.repairType = order.formType;
    o.repairGroup = opener.group;
    o.imageIndex = QString::number(opener.position);
    o.repairManId = opener.repairManId;
    // The mode depends on repairManId being non-null, so it must be assigned before this test. An
    // empty but non-null id still counts as repairman mode.
    if (o.isRepairmanMode())
        o.actionShowWork = opener.group != RepairForm::kFinished;
    else
        o.actionShow = opener.group == RepairForm::kFinished && finished;
    // Only one of the two action flags can be set here, as each branch sets its own.
    return o;
}

bool OrderOpening::isFromIndex() const
{
    return IndexReadMark::isFromIndex(fromView);
}
