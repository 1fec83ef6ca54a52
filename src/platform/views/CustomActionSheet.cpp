/*
 * Lays out and animates a bottom sheet whose whole look follows from one progress value, 0 for
 * closed and 1 for fully up. showInView attaches the sheet to a view and drives the progress to 1;
 * a button press or a mask tap goes through dismissWithClickedButtonIndex, which stores the index
 * and drives it back to 0. apply runs for each progress value and, on reaching 0 after a
 * dismissal, hides the sheet and reports the stored index to the delegate and then the handler.
 */
#include "platform/views/CustomActionSheet.h"

#include "platform/views/SlideOver.h"

#include <QEvent>
#include <QPainter>

namespace platform {

int CustomActionSheet::defaultAnimationMs = 250;

namespace {
constexpr qreal kMaskAlpha = 0.4;
constexpr int kMargin = 10;
constexpr int kSpacing = 8;
constexpr int kTitleHeight = 30;

class SheetButton : public QAbstractButton {
public:
    SheetButton(const QString &title, QColor background, QColor text, const QFont &font, qreal pressedAlpha,
                QWidget *parent)
        : QAbstractButton(parent), background_(background), text_(text), pressedAlpha_(pressedAlpha)
    {
        setText(title);
        setFont(font);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The opacity is set before both the background and the text are drawn, so a held button
        // fades as a whole.
        p.setOpacity(isDown() ? pressedAlpha_ : 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(background_);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        p.setPen(text_);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor background_;
    QColor text_;
    qreal pressedAlpha_;
};
} // namespace

QFont ActionSheetStyle::defaultTitleFont()
{
    QFont f;
    f.setPixelSize(16);
    return f;
}

CustomActionSheet::CustomActionSheet(const QString &title, const QString &cancelTitle, const QString &destructiveTitle,
                                     const QStringList &otherTitles, const Style &style)
    : animationMs_(defaultAnimationMs)
{
    // cancelIndex_ is read when the tap happens, not here, so it is already set by then; a sheet
    // without a cancel button reports -1.
    mask_ = new DimmingMask(this, [this] { dismissWithClickedButtonIndex(cancelIndex_); });
    panel_ = new QWidget(this);
    if (!title.isEmpty()) {
        title_ = new QLabel(panel_);
        title_->setTextFormat(Qt::PlainText);
        title_->setAlignment(Qt::AlignCenter);
        title_->setText(title);
        title_->setStyleSheet(QStringLiteral("color: white;"));
    }
    // A button's index is the length of the list before it is appended, so the order of the calls
    // below fixes the numbering: with no destructive title the first other button is 0. The click
    // handler captures that index by value.
    auto add = [&](const QString &text, QColor background, QColor colour) {
        const int index = int(buttons_.size());
        auto *b = new SheetButton(text, background, colour, style.titleFont, style.pressedAlpha, panel_);
        connect(b, &QAbstractButton::clicked, this, [this, index] { dismissWithClickedButtonIndex(index); });
        buttons_.append(b);
        return index;
    };
    if (!destructiveTitle.isEmpty())
        destructiveIndex_ = add(destructiveTitle, style.destructiveBackground, style.destructiveText);
    for (const QString &other : otherTitles)
        add(other, style.buttonBackground, style.buttonText);
    if (!cancelTitle.isEmpty())
        cancelIndex_ = add(cancelTitle, style.cancelBackground, style.cancelText);

    progress_ = new SlideProgress(this, [this](qreal p) { apply(p); });
    hide();
}

// An index outside the list makes value() return a null pointer, which gives an empty title.
QString CustomActionSheet::buttonTitleAtIndex(int index) const
{
    QAbstractButton *b = buttons_.value(index);
    return b ? b->text() : QString();
}

void CustomActionSheet::showInView(QWidget *view)
{
    if (open_ || !view)
        return;
    // The sheet follows the size of its current parent through an event filter, so a move to
    // another view takes the filter off the old one. setParent also hides the widget, which is why
    // show() has to follow.
    if (parentWidget() != view) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(view);
        view->installEventFilter(this);
    }
    open_ = true;
    setGeometry(view->rect());
    raise();
    show();
    // Places the panel and buttons for this view's size before the slide starts from the current
    // progress.
    apply(progress_->value());
    progress_->animateTo(1, animationMs_);
}

// Only the first press counts: later ones during the slide out find open_ false and return. open_
// must be cleared before the animation, since apply hides and reports only when it is false.
void CustomActionSheet::dismissWithClickedButtonIndex(int index)
{
    if (!open_)
        return;
    open_ = false;
    pressedIndex_ = index;
    progress_->animateTo(0, animationMs_);
}

// Must add up to the same positions that apply gives the buttons. With a title, a destructive
// button, one other and cancel: 10 + 30 + (44 + 8) + (44 + 8) + 8 + 44 + 10 = 206. The extra 8
// sets cancel apart from the buttons above it.
int CustomActionSheet::panelHeight() const
{
    int h = kMargin;
    if (title_)
        h += kTitleHeight;
    for (int i = 0; i < buttons_.size(); ++i) {
        if (i == cancelIndex_ && i > 0)
            h += kSpacing;
        h += kButtonHeight + (i + 1 < buttons_.size() ? kSpacing : 0);
    }
    return h + kMargin;
}

void CustomActionSheet::apply(qreal progress)
{
    const int w = width();
    const int h = panelHeight();
    panel_->setGeometry(0, height() - qRound(h * progress), w, h);
    int y = kMargin;
    if (title_) {
        title_->setGeometry(kMargin, y, w - 2 * kMargin, kTitleHeight);
        y += kTitleHeight;
    }
    for (int i = 0; i < buttons_.size(); ++i) {
        if (i == cancelIndex_ && i > 0)
            y += kSpacing;
        buttons_[i]->setGeometry(kMargin, y, w - 2 * kMargin, kButtonHeight);
        y += kButtonHeight + kSpacing;
    }
    mask_->setGeometry(rect());
    static_cast<DimmingMask *>(mask_)->setAlpha(kMaskAlpha * progress);
    // The visibility test makes the report happen once: after hide(), a resize of the parent can
    // call apply at progress 0 again without reporting.
    if (progress <= 0 && !open_ && isVisible()) {
        hide();
        const int index = pressedIndex_;
        pressedIndex_ = -1;
        // The delegate may delete the sheet: nothing of ours is read after it.
        const auto handler = handler_;
        if (delegate_)
            delegate_->actionSheetClickedButtonAtIndex(this, index);
        if (handler)
            handler(index);
    }
}

bool CustomActionSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        apply(progress_->value());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
