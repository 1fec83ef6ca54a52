/*
 * Works out what the order detail shows from status, group and mode codes, without touching
 * widgets. The group settled after a reply then decides the number of time lines, the position
 * below them and the bar button.
 */
#include "repair/RepairDetailCard.h"

#include "repair/RepairFormRecord.h"

#include <algorithm>

namespace RepairDetailCard {

Facts fromReply(const QString &status, const QString &openerGroup, bool repairmanMode)
{
    Facts facts;
    facts.group = RepairForm::groupForStatus(status, openerGroup);
    // Unknown or empty groups become the finished one, so later code meets only three values.
    if (facts.group != RepairForm::kNotAccepted && facts.group != RepairForm::kInProgress)
        facts.group = RepairForm::kFinished;
    facts.actionShow = !repairmanMode && RepairForm::awaitsAcceptance(status);
    return facts;
}

Action actionButton(bool actionShow, const QString &repairType, bool repairmanMode, const QString &group)
{
    if (actionShow && repairType == RepairForm::kDormitory)
        return Action::Reporter;
    if (repairmanMode && group != RepairForm::kFinished)
        return Action::Work;
    return Action::None;
}

int timeLineCount(const QString &group)
{
    if (group == RepairForm::kNotAccepted)
        return 1;
    if (group == RepairForm::kInProgress)
        return 2;
    return 3;
}

int feedbackTop(const QString &group)
{
    // One, two or three time lines put the feedback line at 185, 212 or 239.
    return 158 + 27 * timeLineCount(group);
}

int thumbnailCount(int pictureCount, int received)
{
    // A negative picture count gives 0.
    return std::max(0, std::min(pictureCount, received));
}

} // namespace RepairDetailCard
