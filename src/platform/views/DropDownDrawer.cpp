/*
 * Slides a panel of rows down from above the top edge of its parent, driven by one progress value
 * from 0 (hidden) to 1 (fully down). open and closeThen set open_ and start the animation, and
 * apply places the panel and dims the mask for each value. Row presses and mask taps hand
 * closeThen a callback, kept in afterClose_ until apply reaches 0 and runs it, so the delegate
 * hears of it only once the drawer is hidden.
 */
#include "platform/views/DropDownDrawer.h"

#include "platform/core/Images.h"
#include "platform/views/SlideOver.h"

#include <QEvent>
#include <QPainter>

namespace platform {

int DropDownDrawer::defaultAnimationMs = 250;

namespace {
constexpr qreal kMaskAlpha = 0.4;

class DrawerRow : public QAbstractButton {
public:
    DrawerRow(const DropDownDrawer::Item &item, QWidget *parent)
        : QAbstractButton(parent), icon_(Images::named(item.imageName))
    {
        setText(item.title);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), isDown() ? QColor(230, 230, 230) : Qt::white);
        int x = 15;
        // The text starts after the icon: one 20 wide puts it at 15 + 20 + 10 = 45, while a row
        // without an icon starts its text at 15.
        if (!icon_.isNull()) {
            p.drawPixmap(x, (height() - icon_.height()) / 2, icon_);
            x += icon_.width() + 10;
        }
        p.setPen(QColor(51, 51, 51));
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.drawText(QRect(x, 0, width() - x - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(221, 221, 221));
    }

private:
    QPixmap icon_;
};

} // namespace

DropDownDrawer::DropDownDrawer(const QList<Item> &items, QWidget *parentView)
    : QWidget(parentView), animationMs_(defaultAnimationMs)
{
    mask_ = new DimmingMask(this, [this] {
        closeThen([this] {
            if (delegate_)
                delegate_->dropDownDrawerDidTapMask(this);
        });
    });
    panel_ = new QWidget(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *row = new DrawerRow(items[i], panel_);
        row->setGeometry(0, i * kRowHeight, parentView->width(), kRowHeight);
        connect(row, &QAbstractButton::clicked, this, [this, i] {
            closeThen([this, i] {
                if (delegate_)
                    delegate_->dropDownDrawerDidSelectItem(this, i);
            });
        });
        buttons_.append(row);
    }
    progress_ = new SlideProgress(this, [this](qreal p) { apply(p); });
    parentView->installEventFilter(this);
    setGeometry(parentView->rect());
    // With open_ still false, this first pass hides the new drawer, and as afterClose_ is empty
    // nothing is reported.
    apply(0);
}

void DropDownDrawer::open()
{
    if (open_)
        return;
    open_ = true;
    // Reopening during a slide out drops the report that was waiting for the close.
    afterClose_ = nullptr;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    progress_->animateTo(1, animationMs_);
}

void DropDownDrawer::close()
{
    closeThen(nullptr);
}

void DropDownDrawer::toggle()
{
    if (open_)
        close();
    else
        open();
}

// On a drawer that is already closed or closing, the new report is dropped and never called, so
// the first one stands. An empty report, as from close(), closes without telling the delegate.
void DropDownDrawer::closeThen(std::function<void()> report)
{
    if (!open_)
        return;
    open_ = false;
    afterClose_ = std::move(report);
    progress_->animateTo(0, animationMs_);
}

void DropDownDrawer::apply(qreal progress)
{
    const int panelHeight = buttons_.size() * kRowHeight;
    // Three rows make a panel 132 high; at progress 0.25 its top is at -132 * 0.75 = -99. The rows
    // move with the panel, so only their width needs updating.
    panel_->setGeometry(0, qRound(-panelHeight * (1 - progress)), width(), panelHeight);
    for (QAbstractButton *row : std::as_const(buttons_))
        row->resize(width(), kRowHeight);
    mask_->setGeometry(rect());
    static_cast<DimmingMask *>(mask_)->setAlpha(kMaskAlpha * progress);
    if (progress <= 0 && !open_) {
        hide();
        if (afterClose_) {
            // The callback is taken out of the member first, so a later pass at 0 cannot run it
            // twice and a delegate that reopens or closes the drawer can set a new one. No member
            // is read after the call.
            auto report = std::move(afterClose_);
            afterClose_ = nullptr;
            report();
        }
    }
}

bool DropDownDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        apply(progress_->value());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
