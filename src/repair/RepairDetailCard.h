#pragma once

#include <QString>

// What the order detail shows for an order, decided from its codes alone.
namespace RepairDetailCard {

// The group and the reporter's actions after a detail reply: the status
// decides the group, except "3" and "6", which keep the opener's group. A
// group that would be none of "1", "2", "3" (an opener that set none) gives
// the finished card, the one with all three times.
struct Facts {
    QString group;
    bool actionShow = false;
};
Facts fromReply(const QString &status, const QString &openerGroup, bool repairmanMode);

// The right bar button: the reporter's sheet for a dormitory order that
// awaits acceptance, the work sheet in repairman mode outside the finished
// group, or none.
enum class Action { None, Reporter, Work };
Action actionButton(bool actionShow, const QString &repairType, bool repairmanMode, const QString &group);

// Time lines on the card ("报修时间", then "受理时间", then "完成时间"): 1 to 3.
int timeLineCount(const QString &group);
// The top of the feedback line, below the last time line.
int feedbackTop(const QString &group);

// Thumbnails shown: no more than the order says it has, nor than arrived.
int thumbnailCount(int pictureCount, int received);

} // namespace RepairDetailCard
