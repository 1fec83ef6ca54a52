#pragma once

#include "platform/views/ScrollView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>

#include <utility>
#include <vector>

namespace platform {

class TableView;

// One row's view. Subclasses or screens put their views into contentView().
// A plain press and release on the cell (not taken by a child such as a
// button) selects its row.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Gray };

    explicit TableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    QWidget *contentView() const { return content_; }
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }

    // Off: views that the cell holds below its row stay visible (they lie
    // over the space after the last row); on by default.
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }

    // Called when the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse() {}

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;
    void setHighlighted(bool on);

    QString reuseIdentifier_;
    QWidget *content_;
    SelectionStyle selectionStyle_ = SelectionStyle::Gray;
    QPointer<TableView> table_;
    int row_ = -1;
    bool pressed_ = false;
    bool highlighted_ = false;
    bool clipsToBounds_ = true;
    QColor separator_; // invalid: no line
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRows(TableView *tableView) = 0;
    // Points; the table's rowHeight() unless answered.
    virtual int heightForRow(TableView *tableView, int row);
    // A cell from tableView->dequeueReusableCell(identifier) or a new one.
    virtual TableViewCell *cellForRow(TableView *tableView, int row) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Each time a row comes into view, and for every visible row on reloadData.
    virtual void willDisplayCell(TableView *, TableViewCell *, int /*row*/) {}
    // false: the tap does not select the row.
    virtual bool willSelectRow(TableView *, int /*row*/) { return true; }
    virtual void didSelectRow(TableView *, int /*row*/) {}
};

// A vertical list of rows of varying height. Only the rows in view exist as
// widgets; cells leaving the view go to a small pool per reuse identifier
// (cells without one are deleted), so a list of any length costs a screenful.
// The default background is white; platform::setBackgroundColor(table,
// Qt::transparent) makes it clear.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { Top, Middle, Bottom };

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource) { dataSource_ = dataSource; }
    TableViewDataSource *dataSource() const { return dataSource_; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return tableDelegate_; }

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height) { rowHeight_ = qMax(0, height); }
    // For rows whose height costs a measurement (a text laid out): with an
    // estimate set, a list longer than kMeasuredUpFront rows asks for the
    // heights of the rows in view only, as they come, and takes the
    // estimate for the others until then; a shorter one is measured whole
    // at reload, as without. 0 (no estimate) measures every row at reload.
    static constexpr int kMeasuredUpFront = 1000;
    void setEstimatedRowHeight(int height) { estimatedRowHeight_ = qMax(0, height); }
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    void setSeparatorColor(const QColor &color);

    // Asks the data source again for row count, heights and visible cells.
    void reloadData();
    int numberOfRows() const { return int(rowTop_.size()) - 1; }

    TableViewCell *dequeueReusableCell(const QString &identifier);
    // A pooled cell of type Cell, whose cells all carry the reuse identifier
    // Cell::kReuseIdentifier, or a new one made from `args`.
    template <typename Cell, typename... Args>
    Cell *reusableCell(Args &&...args)
    {
        if (auto *cell = dynamic_cast<Cell *>(dequeueReusableCell(Cell::kReuseIdentifier)))
            return cell;
        return new Cell(std::forward<Args>(args)...);
    }
    // The cell showing the row, or nullptr when the row is not in view.
    TableViewCell *cellForRowAt(int row) const { return visible_.value(row, nullptr); }
    QList<int> visibleRows() const { return visible_.keys(); }
    QList<TableViewCell *> visibleCells() const { return visible_.values(); }
    // Content coordinates; an empty rectangle for a row out of range.
    QRect rectForRow(int row) const;
    // The row at a point in content coordinates, or -1.
    int rowAt(const QPoint &contentPos) const;
    void scrollToRow(int row, ScrollPosition position, bool animated);

protected:
    void layoutContent() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TableViewCell;
    void cellTapped(int row);
    void layoutRows();
    void recomputeRows();
    // Measures the rows in view that still stand at the estimate; the rows
    // below move with them, and the view's top stays on its row.
    void measureRowsInView();
    void setRowHeightAt(int row, int height);
    void enqueue(TableViewCell *cell);
    void hidePooledCells();
    QColor separatorColorForCells() const;

    TableViewDataSource *dataSource_ = nullptr;
    TableViewDelegate *tableDelegate_ = nullptr;
    int rowHeight_ = 44;
    int estimatedRowHeight_ = 0;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    QColor separatorColor_ = QColor(200, 199, 204);
    std::vector<int> rowTop_{0};  // rowTop_[r] = top of row r; the last entry is the total height
    std::vector<bool> estimated_; // per row: its height is the estimate, not yet asked for
    QMap<int, TableViewCell *> visible_;
    QHash<QString, QList<TableViewCell *>> pool_;
    bool inLayout_ = false;
    bool layoutAgain_ = false;
    bool reloadPending_ = false;
    int pressedRow_ = -1;
};

} // namespace platform
