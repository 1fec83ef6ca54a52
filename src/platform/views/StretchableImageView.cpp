/*
 * Keeps one pixmap with its cap margins and paints it nine-slice over the whole widget; a null
 * pixmap paints nothing, and a new one asks for a repaint.
 */
#include "platform/views/StretchableImageView.h"

#include <QPainter>
#include <qdrawutil.h>

namespace platform {

StretchableImageView::StretchableImageView(QWidget *parent) : QWidget(parent)
{}

void StretchableImageView::setImage(const QPixmap &image, const QMargins &caps)
{
    image_ = image;
    caps_ = caps;
    update();
}

void StretchableImageView::paintEvent(QPaintEvent *)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    qDrawBorderPixmap(&painter, rect(), caps_, image_);
}

} // namespace platform
