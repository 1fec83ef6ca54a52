#pragma once

#include <QJsonObject>
#include <QString>

// A repair order as the server sent it: the client keeps the JSON object
// whole and reads its fields by key ("repairFormId", "formType", "status",
// "itemPname", "itemName", "roomName", "repairNum", "startTime",
// "acceptTime", "endTime", "repairmanName", "userName", "pictureCount",
// "feedbackCount", "detail").
using RepairFormRecord = QJsonObject;

namespace RepairForm {

// Order kinds ("formType"); "0" is only ever sent in list requests.
inline const QString kAllKinds = QStringLiteral("0");
inline const QString kDormitory = QStringLiteral("1");
inline const QString kPublicRoom = QStringLiteral("2");
inline const QString kPublicOutdoor = QStringLiteral("3");

// List groups ("group").
inline const QString kNotAccepted = QStringLiteral("1");
inline const QString kInProgress = QStringLiteral("2");
inline const QString kFinished = QStringLiteral("3");

// A field as shown: text as it came, numbers as decimal text; missing or
// null give an empty text. Times are never parsed.
QString text(const RepairFormRecord &record, const QString &key);
// A count read from text or number alike; missing or null give 0.
int count(const RepairFormRecord &record, const QString &key);
// "itemPname(itemName)".
QString title(const RepairFormRecord &record);

// The list title of a kind code ("全部报修", "宿舍报修", "公共室内",
// "公共室外"); empty for any other code.
QString kindTitle(const QString &kind);

// The label image of an order box in the list of `group`: the in-progress
// list marks a re-fix, the finished list the three waiting/void states; the
// not-accepted list none. Empty when the status has none there.
QString listLabelImage(const QString &group, const QString &status);
// The label image that the detail shows for a status, whatever its list.
QString labelImage(const QString &status);
// The group that the detail puts an order of this status in; `openerGroup`
// for "3" and "6", whose group the opener decides.
QString groupForStatus(const QString &status, const QString &openerGroup);
// Whether the reporter may accept the order or ask for a re-fix.
bool awaitsAcceptance(const QString &status);

// The background number 1..6 of an order at this colour index; negative
// indexes wrap the same way.
int colourNumber(int index);
// "%@_list_bg%d" for the colour index, skin prefix unfilled.
QString listBackgroundImage(int index);

} // namespace RepairForm
