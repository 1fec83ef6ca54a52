/*
 * Slides a panel with a title, two buttons and a list up from the bottom of a host widget, then
 * reports a chosen row or a cancel. The buttons and the mask's callback lead to finish, which
 * records the outcome and sends the progress back to 0. apply places everything for a given
 * progress and, once a closing slide reaches 0, hides the picker, schedules its deletion and calls
 * the matching handler. The handlers therefore run after the slide, not at the tap.
 */
#include "platform/views/ActionSheetListPicker.h"

#include "platform/core/TextCut.h"
#include "platform/views/SlideOver.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QPushButton>

namespace platform {

// Copied into each picker when it is made, so a change affects later pickers and not one already
// open.
int ActionSheetListPicker::defaultAnimationMs = 250;

namespace {
constexpr qreal kMaskAlpha = 0.4;
constexpr int kRowHeight = 36;
constexpr int kRowFontSize = 18;

// The rows as the list asks for them: only those in view are ever asked
// for, and each shows what one line of the list holds of its text.
class RowsModel : public QAbstractListModel {
public:
    RowsModel(const QStringList &rows, QObject *parent) : QAbstractListModel(parent), rows_(rows)
    {
        // Must match the font size in the list's style sheet, since texts are cut to the width
        // measured with this font.
        font_.setPixelSize(kRowFontSize);
    }
    void setWidth(int width) { width_ = width; }
    // A valid parent is itself a row, and rows of a flat list have no children.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        if (role == Qt::DisplayRole)
            return cutToLines(rows_.at(index.row()), font_, width_, 1);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }

private:
    QStringList rows_;
    QFont font_;
    // Stands in until apply passes the width of the list's viewport.
    int width_ = 320;
};
} // namespace

ActionSheetListPicker *ActionSheetListPicker::show(const QString &title, const QStringList &rows, int initialIndex,
                                                   QWidget *view, DoneHandler done, CancelHandler cancel)
{
    // Without a host there is no picker and neither handler is called, so callers must expect
    // null.
    if (!view)
        return nullptr;
    // The host owns the picker as its child widget; a picker that is closed deletes itself after
    // sliding out.
    return new ActionSheetListPicker(title, rows, initialIndex, view, std::move(done), std::move(cancel));
}

ActionSheetListPicker::ActionSheetListPicker(const QString &title, const QStringList &rows, int initialIndex,
                                             QWidget *view, DoneHandler done, CancelHandler cancel)
    : QWidget(view), rows_(rows), doneHandler_(std::move(done)), cancelHandler_(std::move(cancel)),
      animationMs_(defaultAnimationMs)
{
    mask_ = new DimmingMask(this, [this] { finish(false); });
    panel_ = new QWidget(this);
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("background: rgb(247, 247, 247);"));

    cancel_ = new QPushButton(QStringLiteral("取消"), panel_);
    done_ = new QPushButton(QStringLiteral("完成"), panel_);
    for (QAbstractButton *b : {cancel_, done_})
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: rgb(0, 122, 255); font-size: 16px; }"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(done_, &QAbstractButton::clicked, this, [this] { finish(true); });

    title_ = new QLabel(panel_);
    title_->setTextFormat(Qt::PlainText); // row and title texts may come from the server
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(title);
    title_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: rgb(51, 51, 51);"));

    list_ = new QListView(panel_);
    // The placeholders go by number, not by position: the first arg puts 36 into the item height,
    // the second puts 18 into the font size.
    list_->setStyleSheet(QStringLiteral("QListView { border: none; background: white; font-size: %2px; }"
                                        "QListView::item { height: %1px; }"
                                        "QListView::item:selected { background: rgb(220, 232, 250);"
                                        " color: black; }")
                             .arg(kRowHeight)
                             .arg(kRowFontSize));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is as high as the first: no row is measured but in view.
    list_->setUniformItemSizes(true);
    model_ = new RowsModel(rows, list_); // shown as plain text
    list_->setModel(model_);
    selectRow(initialIndex);

    // Made before the event filter is installed, because the filter reads its value.
    progress_ = new SlideProgress(this, [this](qreal p) { apply(p); });
    view->installEventFilter(this);
    setGeometry(view->rect());
    // Puts the panel just below the bottom edge before the first show. The picker is not visible
    // yet, so the closing branch of apply is not taken.
    apply(0);
    QWidget::show();
    raise();
    progress_->animateTo(1, animationMs_);
}

void ActionSheetListPicker::selectRow(int index)
{
    // With no rows the upper bound below would be -1, under the lower bound of 0, so nothing is
    // selected.
    if (rows_.isEmpty())
        return;
    // With five rows, 9 becomes 4 and -1 becomes 0.
    index = qBound(0, index, int(rows_.size()) - 1);
    const QModelIndex row = model_->index(index, 0);
    list_->setCurrentIndex(row);
    list_->scrollTo(row, QAbstractItemView::PositionAtCenter);
}

QRect ActionSheetListPicker::rowRect(int index) const
{
    // The rectangle is in the coordinates of the list's viewport, so it moves as the list scrolls.
    return list_->visualRect(model_->index(index, 0));
}

void ActionSheetListPicker::finish(bool chosen)
{
    // The first call decides: a second tap during the slide out neither changes the outcome nor
    // restarts the slide.
    if (!open_)
        return;
    open_ = false;
    // Confirming with no row selected counts as a cancel.
    chosen_ = chosen && selectedIndex() >= 0;
    progress_->animateTo(0, animationMs_);
}

void ActionSheetListPicker::apply(qreal progress)
{
    const int w = width();
    const int h = kBarHeight + kListHeight;
    // The panel's top edge is at the bottom of the picker for progress 0, half the panel shows at
    // 0.5, and all of it at 1.
    panel_->setGeometry(0, height() - qRound(h * progress), w, h);
    cancel_->setGeometry(0, 0, 70, kBarHeight);
    done_->setGeometry(w - 70, 0, 70, kBarHeight);
    title_->setGeometry(70, 0, w - 140, kBarHeight);
    list_->setGeometry(0, kBarHeight, w, kListHeight);
    // model_ and mask_ are kept as base pointers; the casts here and below rely on the types the
    // constructor gave them.
    static_cast<RowsModel *>(model_)->setWidth(list_->viewport()->width());
    mask_->setGeometry(rect());
    static_cast<DimmingMask *>(mask_)->setAlpha(kMaskAlpha * progress);
    // open_ tells the start of the opening slide from the end of the closing one, both at 0. Once
    // hidden, the picker fails the isVisible test, so a later call cannot report twice.
    if (progress <= 0 && !open_ && isVisible()) {
        hide();
        deleteLater();
        if (chosen_) {
            // The selection is read only now; deleteLater leaves the list alive until control
            // returns to the event loop.
            const int row = selectedIndex();
            if (doneHandler_)
                doneHandler_(row, rows_.value(row));
        } else if (cancelHandler_) {
            cancelHandler_();
        }
    }
}

bool ActionSheetListPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Uses the current progress, so a resize in the middle of a slide moves the panel without
        // restarting the animation.
        apply(progress_->value());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
