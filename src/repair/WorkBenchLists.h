#pragma once

#include <QString>

// What the workbench's materials list asks for, kept apart from its views.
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

} // namespace WorkBench
