#include "platform/views/ImageBarButton.h"

#include "platform/core/Images.h"

#include <QPainter>

namespace platform {

ImageBarButton::ImageBarButton(const QString &normalImage, const QString &selectedImage, QWidget *parent)
    : QAbstractButton(parent), imageName_(normalImage), normal_(Images::named(normalImage)),
      selected_(selectedImage.isEmpty() ? QPixmap() : Images::named(selectedImage))
{
    setObjectName(normalImage);
    setCursor(Qt::PointingHandCursor);
    // A phone button never takes the keyboard: pressing it leaves the field
    // being edited as it is, and the button's action closes it if it wants.
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void ImageBarButton::setImage(const QString &normalImage)
{
    imageName_ = normalImage;
    normal_ = Images::named(normalImage);
    update();
}

QSize ImageBarButton::sizeHint() const
{
    return normal_.isNull() ? QSize(44, 30) : normal_.size();
}

void ImageBarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A disabled button draws its image lighter.
    if (!isEnabled())
        p.setOpacity(0.5);
    const QPixmap &img = (isDown() && !selected_.isNull()) ? selected_ : normal_;
    p.drawPixmap(rect(), img);
    if (isDown() && selected_.isNull())
        p.fillRect(rect(), QColor(255, 255, 255, 60));
}

} // namespace platform
