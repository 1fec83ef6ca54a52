#pragma once

#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// The workbench's repair statistics as the page shows them: four blocks of
// a date text and three counts.
namespace RepairStatistics {

struct Block {
    QString time;                  // as it came; empty when missing or null
    std::array<QString, 3> counts; // "%d" of each count; "0" when missing or not a number
};

struct Figures {
    Block month; // totalRepair, noAccept, beRepair
    Block today; // totalRepair, dealRepair, finishCount
    Block week;
    Block year;
};

// The "data" of the statistics reply. Nothing when it is not an object (the
// reply then counts as one without data); a block that is missing or not an
// object reads as "0" counts and an empty time.
std::optional<Figures> read(const QJsonValue &data);

// A count as shown: "%d" of its integer value, whether it came as a number
// or as a text; "0" when missing, null or not numeric.
QString countText(const QJsonValue &value);

} // namespace RepairStatistics
