/*
 * Paints a scaled background picture under a label and reports a left-button release within its
 * bounds through tapped; the chosen text is kept only in the label, which text() and setText()
 * both go to.
 */
#include "ui/PickerField.h"

#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

namespace {
const looks::TextStyle kChosenText{13, false, platform::rgb(33, 32, 31)};
}

// The label's rectangle is in the field's own coordinates: a 200 wide frame with textLeft 8 and
// textRight 20 gives a label at x 8, 172 wide, wherever the frame stands.
PickerField::PickerField(QWidget *parent, const QRect &frame, const QPixmap &background, int textLeft, int textRight)
    : QWidget(parent), background_(background),
      label_(looks::plainLabel(this, QRect(QPoint(), frame.size()).adjusted(textLeft, 0, -textRight, 0), QString(),
                               kChosenText))
{
    setGeometry(frame);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QString PickerField::text() const
{
    return label_->text();
}

void PickerField::setText(const QString &text)
{
    looks::setShownText(label_, text);
}

void PickerField::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that slides off the field before the release is no tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(this);
}

void PickerField::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(rect(), background_);
}

} // namespace ui
