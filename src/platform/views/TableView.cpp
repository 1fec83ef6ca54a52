/*
 * Lays out a scrolling list with widgets for just the rows in view. Row tops are kept as running
 * sums, which turn a scroll offset into a range of rows; layoutRows() then pools the cells that
 * left the range, asks the data source for the missing ones and places them all. Scrolling and
 * reloading both lead to that one method, which repeats its pass instead of nesting when a
 * callback asks for more. Cells report taps back to the table, which asks the delegate before
 * selecting.
 */
#include "platform/views/TableView.h"

#include "platform/core/Log.h"
#include "platform/views/View.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
// Cells kept per reuse identifier beyond those in view; enough for a
// screenful turning over, and a bound for identifiers never dequeued.
constexpr int kPoolLimit = 8;
} // namespace

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), reuseIdentifier_(reuseIdentifier), content_(new QWidget(this))
{}

void TableViewCell::setHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    update();
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    // An ignored press goes on to the parent widget; a cell outside a table has nothing to select.
    if (event->button() != Qt::LeftButton || !table_) {
        event->ignore();
        return;
    }
    pressed_ = true;
    if (selectionStyle_ != SelectionStyle::None)
        setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Press and highlight are cleared before the tap is reported, because the delegate may reload
    // the table and so pool this very cell.
    pressed_ = false;
    setHighlighted(false);
    event->accept();
    // A drag cancels the press with a release outside the cell.
    if (rect().contains(event->position().toPoint()) && table_ && row_ >= 0)
        table_->cellTapped(row_);
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    if (!highlighted_ && !separator_.isValid())
        return;
    QPainter p(this);
    if (highlighted_)
        p.fillRect(rect(), QColor(217, 217, 217));
    if (separator_.isValid())
        p.fillRect(QRect(15, height() - 1, width() - 15, 1), separator_);
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
}

int TableViewDataSource::heightForRow(TableView *tableView, int)
{
    return tableView->rowHeight();
}

TableView::TableView(QWidget *parent) : ScrollView(parent)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(this, Qt::white);
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate *delegate)
{
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    separatorStyle_ = style;
    for (TableViewCell *cell : std::as_const(visible_)) {
        cell->separator_ = separatorColorForCells();
        cell->update();
    }
}

void TableView::setSeparatorColor(const QColor &color)
{
    separatorColor_ = color;
    // Goes through the style setter to recolour the cells already in view.
    setSeparatorStyle(separatorStyle_);
}

QColor TableView::separatorColorForCells() const
{
    return separatorStyle_ == SeparatorStyle::SingleLine ? separatorColor_ : QColor();
}

void TableView::reloadData()
{
    // Only a flag, so that a reload asked for during a layout is done by the next pass of the
    // running loop.
    reloadPending_ = true;
    layoutRows();
}

void TableView::recomputeRows()
{
    const int rows = dataSource_ ? qMax(0, dataSource_->numberOfRows(this)) : 0;
    // One entry more than there are rows: heights 44, 60 and 44 give 0, 44, 104, 148. The last
    // entry exists even with no rows, so rowTop_.back() can be read at any time.
    rowTop_.assign(size_t(rows) + 1, 0);
    const bool lazy = estimatedRowHeight_ > 0 && rows > kMeasuredUpFront;
    // Left empty when all rows are measured here; measureRowsInView() and scrollToRow() take an
    // empty vector to mean that nothing is estimated.
    estimated_.assign(lazy ? size_t(rows) : 0, true);
    for (int r = 0; r < rows; ++r)
        rowTop_[r + 1] = rowTop_[r] + (lazy ? estimatedRowHeight_ : qMax(0, dataSource_->heightForRow(this, r)));
    setContentSize(QSize(width(), rowTop_.back()));
}

void TableView::setRowHeightAt(int row, int height)
{
    // A row going from 44 to 60 moves the top of each later row by 16; its own top stays.
    const int delta = height - (rowTop_[size_t(row) + 1] - rowTop_[size_t(row)]);
    if (delta == 0)
        return;
    for (size_t r = size_t(row) + 1; r < rowTop_.size(); ++r)
        rowTop_[r] += delta;
}

void TableView::measureRowsInView()
{
    if (estimated_.empty() || !dataSource_)
        return;
    // Rows that turn out shorter than the estimate let others into view, so the range is worked
    // out again until it holds no estimated row. Each repeat has measured at least one row, so the
    // loop ends.
    for (;;) {
        const int rows = numberOfRows();
        const int top = qRound(contentOffset().y());
        if (rows <= 0 || height() <= 0 || top >= rowTop_.back())
            return;
        // The offset can be negative while the content is pulled down, hence the clamp to 0.
        const int first = qMax(0, rowAt(QPoint(0, qMax(0, top))));
        int last = rowAt(QPoint(0, qMin(top + height(), rowTop_.back()) - 1));
        if (last < 0)
            last = rows - 1;
        // What the user saw stays where it was: the end when the view was
        // at it, else the first row in view that was measured before, or
        // the first row.
        const bool atEnd = top >= qRound(maximumOffset().y()) && top > 0;
        int anchor = first;
        for (int r = first; r <= last; ++r)
            if (!estimated_[size_t(r)]) {
                anchor = r;
                break;
            }
        // Distance from the anchor's top to the view's top. With the view at 100 and a measured
        // anchor at 132 it is -32; if the row above grows from 44 to 60, the anchor moves to 148
        // and the offset becomes 116.
        const int anchorShift = top - rowTop_[size_t(anchor)];
        bool measured = false;
        for (int r = first; r <= last; ++r) {
            if (!estimated_[size_t(r)])
                continue;
            estimated_[size_t(r)] = false;
            setRowHeightAt(r, qMax(0, dataSource_->heightForRow(this, r)));
            measured = true;
        }
        if (!measured)
            return;
        setContentSize(QSize(width(), rowTop_.back()));
        const qreal y = atEnd
            ? maximumOffset().y()
            : qBound(minimumOffset().y(), qreal(rowTop_[size_t(anchor)] + anchorShift), maximumOffset().y());
        // A layout set off by this call does not nest: layoutRows() is already running and only
        // notes the request.
        if (qRound(y) != top)
            setContentOffset(QPointF(contentOffset().x(), y));
    }
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->isEmpty())
        return nullptr;
    // The cell leaves the pool here; the table tracks it again only once cellForRow() returns it.
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

QRect TableView::rectForRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return QRect();
    return QRect(0, rowTop_[row], width(), rowTop_[row + 1] - rowTop_[row]);
}

int TableView::rowAt(const QPoint &contentPos) const
{
    if (contentPos.y() < 0 || contentPos.y() >= rowTop_.back())
        return -1;
    // Finds the first top beyond the point; the row before it holds the point. With tops 0, 44,
    // 104, 148, y = 44 gives row 1. Rows of zero height are passed over, and the range check above
    // ensures that a greater top exists.
    auto it = std::upper_bound(rowTop_.begin(), rowTop_.end(), contentPos.y());
    return int(it - rowTop_.begin()) - 1;
}

void TableView::scrollToRow(int row, ScrollPosition position, bool animated)
{
    // The target is measured first, so Middle and Bottom use its real height; other rows keep
    // their estimates.
    if (row >= 0 && size_t(row) < estimated_.size() && estimated_[size_t(row)] && dataSource_) {
        estimated_[size_t(row)] = false;
        setRowHeightAt(row, qMax(0, dataSource_->heightForRow(this, row)));
        setContentSize(QSize(width(), rowTop_.back()));
    }
    const QRect r = rectForRow(row);
    if (r.isNull())
        return;
    // For a row from 1000 to 1044 in a view 480 high, Top gives 1000, Middle 781 and Bottom 564,
    // before clamping to the scroll range.
    qreal y = r.top();
    if (position == ScrollPosition::Middle)
        y = r.center().y() - height() / 2.0;
    else if (position == ScrollPosition::Bottom)
        y = r.top() + r.height() - height();
    const QPointF min = minimumOffset(), max = maximumOffset();
    setContentOffset(QPointF(contentOffset().x(), qBound(min.y(), y, max.y())), animated);
}

void TableView::layoutContent()
{
    layoutRows();
}

// A pooled cell is hidden only at the end of the layout pass: one that
// shows another row in the same pass is never hidden and shown again.
void TableView::enqueue(TableViewCell *cell)
{
    // Row and press are reset so that a release still to come cannot select whatever row the cell
    // shows next.
    cell->row_ = -1;
    cell->pressed_ = false;
    cell->setHighlighted(false);
    const QString id = cell->reuseIdentifier();
    // A cell that cannot be asked for by identifier, or that finds eight of its kind pooled, is
    // dropped.
    if (id.isEmpty() || pool_[id].size() >= kPoolLimit) {
        cell->hide();
        cell->deleteLater(); // the cell may be handling the event that scrolled it away
        return;
    }
    pool_[id].append(cell);
}

void TableView::hidePooledCells()
{
    for (const QList<TableViewCell *> &cells : std::as_const(pool_))
        for (TableViewCell *cell : cells)
            if (!cell->isHidden())
                cell->hide();
}

// Brings the set of cell widgets in line with the rows in view. A data source
// or delegate that reloads or scrolls from inside its callbacks gets another
// pass instead of a nested one.
void TableView::layoutRows()
{
    if (inLayout_) {
        layoutAgain_ = true;
        return;
    }
    inLayout_ = true;
    // Callbacks may delete the table; after each one this pointer tells whether members can still
    // be touched.
    QPointer<TableView> self(this);
    do {
        layoutAgain_ = false;
        if (reloadPending_) {
            reloadPending_ = false;
            // All cells in view go back first, so the data source can dequeue them for the new
            // rows.
            for (TableViewCell *cell : std::as_const(visible_))
                enqueue(cell);
            visible_.clear();
            recomputeRows();
        }
        // Must come before the range is computed, since measuring can move both the row tops and
        // the offset.
        measureRowsInView();
        const int rows = numberOfRows();
        const int top = qRound(contentOffset().y());
        const int bottom = top + height();
        // An empty range unless rows are in view: every cell is then pooled and no new one is
        // asked for.
        int first = 0, last = -1;
        if (rows > 0 && bottom > 0 && top < rowTop_.back() && height() > 0) {
            first = qMax(0, rowAt(QPoint(0, qMax(0, top))));
            last = rowAt(QPoint(0, qMin(bottom, rowTop_.back()) - 1));
            if (last < 0)
                last = rows - 1;
        }
        // Done before new cells are requested, so a cell scrolled out at one end can serve the row
        // entering at the other.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (it.key() < first || it.key() > last) {
                enqueue(it.value());
                it = visible_.erase(it);
            } else {
                ++it;
            }
        }
        QList<int> appeared;
        for (int r = first; r <= last && dataSource_; ++r) {
            // A row that stays in view keeps its cell, and the data source is not asked again.
            if (visible_.contains(r))
                continue;
            TableViewCell *cell = dataSource_->cellForRow(this, r);
            if (!self)
                return;
            if (!cell) {
                log(QStringLiteral("TableView: no cell for row %1").arg(r));
                continue;
            }
            // A reused cell is normally in place already; moving it anyway would hide it.
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            cell->table_ = this;
            cell->row_ = r;
            visible_.insert(r, cell);
            appeared.append(r);
        }
        const QColor separator = separatorColorForCells();
        // Covers the cells that stayed too, since a newly measured height above them may have
        // moved their rows.
        for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
            TableViewCell *cell = it.value();
            cell->separator_ = separator;
            QRect frame = rectForRow(it.key());
            // A 44 high row whose lowest child ends at 120 gets a frame 120 high, so that child is
            // not cut off.
            if (!cell->clipsToBounds())
                frame.setHeight(qMax(frame.height(), cell->contentView()->childrenRect().bottom() + 1));
            cell->setGeometry(frame);
            cell->show();
        }
        // The delegate hears of new cells only after they are placed and shown. Once a callback
        // asks for a reload the remaining calls are skipped, as the next pass announces all rows
        // in view again.
        for (int r : appeared) {
            TableViewCell *cell = visible_.value(r, nullptr);
            if (cell && tableDelegate_ && !reloadPending_)
                tableDelegate_->willDisplayCell(this, cell, r);
            if (!self)
                return;
        }
    } while (layoutAgain_ || reloadPending_);
    // Waits until all passes are over, because a later pass may still take cells from the pool.
    hidePooledCells();
    inLayout_ = false;
}

void TableView::cellTapped(int row)
{
    if (row < 0 || row >= numberOfRows() || !tableDelegate_)
        return;
    if (tableDelegate_->willSelectRow(this, row))
        tableDelegate_->didSelectRow(this, row);
}

// A click that reaches the table itself (no cell widget under it, or events
// sent straight to the table) selects the row under it too.
void TableView::mousePressEvent(QMouseEvent *event)
{
    // Adding the offset turns view into content coordinates: y = 30 at offset 500 looks up 530.
    pressedRow_ =
        event->button() == Qt::LeftButton ? rowAt(event->position().toPoint() + contentOffset().toPoint()) : -1;
    event->setAccepted(pressedRow_ >= 0);
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint() + contentOffset().toPoint());
    // Rows are compared, not positions, so a tap may wander within its row but not end on another.
    const bool tap = pressedRow_ >= 0 && row == pressedRow_ && event->button() == Qt::LeftButton;
    pressedRow_ = -1;
    event->setAccepted(tap);
    if (tap)
        cellTapped(row);
}

} // namespace platform
