/*
 * Draws a check box from an on or off image and a text label, and toggles it when the mouse is
 * released over it. Changes of state go through updateImage, which picks the picture from style_
 * and checked_. A user's toggle then reports to target_ or block_, while setChecked reports to
 * neither.
 */
#include "ui/CheckBoxView.h"

#include "platform/core/Images.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>

namespace {
// Indexed by style number; the range check in imageName must match the number of entries.
const char *const kStylePrefixes[] = {"cb_box_", "cb_dark_", "cb_glossy_", "cb_green_", "cb_mono_", "cb_customRed_"};
}

CheckBoxView::CheckBoxView(const QRect &frame, int style, bool checked, QWidget *parent)
    : QWidget(parent), style_(style), checked_(checked), image_(new QLabel(this)), label_(new QLabel(this))
{
    // The height is fixed at 36 whatever the frame says, as the image is centred for it.
    setGeometry(frame.x(), frame.y(), frame.width(), 36);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateImage();
    // Places the label at once, since Qt holds back resize events until a hidden widget is shown.
    resizeEvent(nullptr);
}

QString CheckBoxView::imageName() const
{
    if (style_ < 0 || style_ > 5)
        return QString();
    return QString::fromLatin1(kStylePrefixes[style_]) + (checked_ ? QStringLiteral("on") : QStringLiteral("off"));
}

void CheckBoxView::updateImage()
{
    const QPixmap pixmap = imageName().isEmpty() ? QPixmap() : platform::Images::named(imageName());
    image_->setPixmap(pixmap);
    // Vertically centred in the 36 points the box was made with.
    image_->setGeometry(5, (36 - pixmap.height()) / 2, pixmap.width(), pixmap.height());
}

void CheckBoxView::resizeEvent(QResizeEvent *)
{
    label_->setGeometry(32, 7, width() - 32, 20);
}

void CheckBoxView::setText(const QString &text)
{
    label_->setText(text);
}

void CheckBoxView::setText(const QString &text, const QColor &color, const QFont &font)
{
    label_->setText(text);
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, color);
    label_->setPalette(p);
    label_->setFont(font);
}

void CheckBoxView::setChecked(bool checked)
{
    checked_ = checked;
    updateImage();
}

void CheckBoxView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    label_->setEnabled(enabled);
    // The widget deletes its previous effect when given a new one.
    auto *effect = new QGraphicsOpacityEffect(image_);
    effect->setOpacity(enabled ? 1.0 : 0.6);
    image_->setGraphicsEffect(effect);
}

void CheckBoxView::setOpacity(double opacity)
{
    // Full opacity removes the effect altogether.
    if (opacity >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    setGraphicsEffect(effect);
}

void CheckBoxView::mousePressEvent(QMouseEvent *event)
{
    if (!enabled_)
        return;
    setOpacity(0.8);
    event->accept();
}

void CheckBoxView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!enabled_)
        return;
    // Restored before the position check, so dragging off the box also ends the dimming.
    setOpacity(1.0);
    const QPointF inParent = mapToParent(event->position());
    // A box at (20, 40) accepts releases from x = 15 and y = 30; right and bottom get no margin.
    const QRectF area = QRectF(geometry()).adjusted(-5, -10, 0, 0);
    if (!area.contains(inParent))
        return;
    checked_ = !checked_;
    updateImage();
    // block_ is called only when no target is set.
    if (target_)
        target_(this);
    else if (block_)
        block_(this);
}
