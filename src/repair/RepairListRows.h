#pragma once

#include "platform/views/TableView.h"
#include "repair/RepairFormRecord.h"
#include "ui/LoadMoreRow.h"

#include <QJsonArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

// The rows of the three order lists: two order boxes to a row, then the
// load-more row. A row's views are made once per cell and filled again
// each time the table asks for the row, so a row always shows what its
// list holds at that moment.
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

// An order box: one order's views and the tap recogniser of the order.
class OrderBox : public QWidget {
    Q_OBJECT
public:
    explicit OrderBox(QWidget *parent);
    // The order at `index` of its list.
    void fill(const RepairFormRecord &record, int index, const Context &context);

signals:
    void tapped(OrderBox *box);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillTitle(const QString &text, const Context &context, bool withLineA);

    bool pressed_ = false;
    QString background_;
    QPixmap backgroundImage_;
    QLabel *title_;
    QLabel *status_;
    std::array<QLabel *, 2> captions_;
    std::array<QLabel *, 2> values_;
    QLabel *photo_;
    QLabel *badge_;
};

// A row of two boxes; each reports its tap to the row's `onTap`.
class OrderRow : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("orderCell");

    explicit OrderRow(const std::function<void(OrderBox *)> &onTap);
    // The orders at 2 row and 2 row + 1 (the right box hidden without one).
    void fill(const QJsonArray &records, int row, const Context &context);

private:
    std::array<OrderBox *, 2> boxes_;
};

// Order row `row` of the table, in a reused row where there is one.
platform::TableViewCell *orderRow(platform::TableView *table, const QJsonArray &records, int row,
                                  const Context &context, const std::function<void(OrderBox *)> &onTap);

// The load-more row of a list: "更多..." while more orders may come, then
// the group's end picture and text, or the invitation of an empty list;
// no texts in repairman mode.
ui::LoadMoreLooks loadMoreLooks(const Context &context);

} // namespace RepairListRows
