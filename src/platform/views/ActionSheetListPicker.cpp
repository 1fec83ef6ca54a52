#include "platform/views/ActionSheetListPicker.h"

#include "platform/views/SlideOver.h"

#include <QEvent>
#include <QPushButton>

namespace platform {

int ActionSheetListPicker::defaultAnimationMs = 250;

namespace {
constexpr qreal kMaskAlpha = 0.4;
constexpr int kRowHeight = 36;
} // namespace

ActionSheetListPicker *ActionSheetListPicker::show(const QString &title, const QStringList &rows, int initialIndex,
                                                   QWidget *view, DoneHandler done, CancelHandler cancel)
{
    if (!view)
        return nullptr;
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

    list_ = new QListWidget(panel_);
    list_->setStyleSheet(QStringLiteral("QListWidget { border: none; background: white; font-size: 18px; }"
                                        "QListWidget::item { height: %1px; }"
                                        "QListWidget::item:selected { background: rgb(220, 232, 250);"
                                        " color: black; }")
                             .arg(kRowHeight));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString &row : rows) {
        auto *item = new QListWidgetItem(row, list_); // QListWidgetItem shows plain text
        item->setTextAlignment(Qt::AlignCenter);
    }
    selectRow(initialIndex);

    progress_ = new SlideProgress(this, [this](qreal p) { apply(p); });
    view->installEventFilter(this);
    setGeometry(view->rect());
    apply(0);
    QWidget::show();
    raise();
    progress_->animateTo(1, animationMs_);
}

void ActionSheetListPicker::selectRow(int index)
{
    if (rows_.isEmpty())
        return;
    index = qBound(0, index, int(rows_.size()) - 1);
    list_->setCurrentRow(index);
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtCenter);
}

void ActionSheetListPicker::finish(bool chosen)
{
    if (!open_)
        return;
    open_ = false;
    chosen_ = chosen && list_->currentRow() >= 0;
    progress_->animateTo(0, animationMs_);
}

void ActionSheetListPicker::apply(qreal progress)
{
    const int w = width();
    const int h = kBarHeight + kListHeight;
    panel_->setGeometry(0, height() - qRound(h * progress), w, h);
    cancel_->setGeometry(0, 0, 70, kBarHeight);
    done_->setGeometry(w - 70, 0, 70, kBarHeight);
    title_->setGeometry(70, 0, w - 140, kBarHeight);
    list_->setGeometry(0, kBarHeight, w, kListHeight);
    mask_->setGeometry(rect());
    static_cast<DimmingMask *>(mask_)->setAlpha(kMaskAlpha * progress);
    if (progress <= 0 && !open_ && isVisible()) {
        hide();
        deleteLater();
        if (chosen_) {
            const int row = list_->currentRow();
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
        apply(progress_->value());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
