#pragma once

#include "repair/RepairFormRecord.h"
#include "ui/LoadMoreRow.h"

#include <QJsonArray>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace platform {
class TableViewCell;
}

// The rows of the three order lists: two order boxes to a row, then the
// load-more row. Rows are built anew on every request and never reused, so
// a row always shows what its list holds at that moment.
namespace RepairListRows {

constexpr int kOrderRowHeight = 156;
constexpr int kLastRowHeight = 300; // the row whose index equals the order count

// What the rows of one list depend on besides its records.
struct Context {
    QString group; // RepairForm::kNotAccepted, kInProgress or kFinished
    bool repairmanMode = false;
    QString kind; // the screen's current kind code
};

// Order rows for n orders plus the load-more row.
int rowCount(int orders);
int rowHeight(int row, int orders);

// 100000, 200000, 300000: a box's tag is its group's base plus its index.
int boxTagBase(const QString &group);
// The group and index of a box tag; an empty group for a tag below 100000.
QString groupOfBoxTag(int tag);
inline int indexOfBoxTag(int tag)
{
    return tag % 100000;
}

// An order box: the tap recogniser of one order.
class OrderBox : public QWidget {
    Q_OBJECT
public:
    explicit OrderBox(QWidget *parent);
signals:
    void tapped(OrderBox *box);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

// Order row `row`: the orders at 2 row and 2 row + 1. Each box reports its
// tap to `onTap`.
platform::TableViewCell *orderRow(const QJsonArray &records, int row, const Context &context,
                                  const std::function<void(OrderBox *)> &onTap);

// The load-more row of a list: "更多..." while more orders may come, then
// the group's end picture and text, or the invitation of an empty list;
// no texts in repairman mode.
ui::LoadMoreLooks loadMoreLooks(const Context &context);

} // namespace RepairListRows
