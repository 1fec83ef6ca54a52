/*
 * Shows a row of images in a scroll view but keeps image views only for those near the visible
 * part. setImages drops the old views and lays out again; layoutContent finds the indices in
 * reach, reuses or makes their views and deletes the rest.
 */
#include "platform/views/ImageStripView.h"

#include "platform/views/View.h"

#include <algorithm>

namespace platform {

ImageStripView::ImageStripView(QWidget *parent) : ScrollView(parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void ImageStripView::setImages(Images images)
{
    // Views are reused by index alone, so old ones would keep showing the previous images.
    for (const auto &[index, view] : views_)
        delete view.data();
    views_.clear();
    images_ = std::move(images);
    layoutContent();
}

void ImageStripView::makeView(int index)
{
    auto *view = new AsyncImageView(contentView());
    // The size must be set before the URL, because the image view derives its decode size from it:
    // a 100 x 80 frame asks for 200 x 160 pixels.
    view->setGeometry(images_.frameAt(index));
    view->setContentMode(AsyncImageView::ContentMode::AspectFill);
    view->setTapEnabled(true);
    setViewTag(view, images_.firstTag + index);
    connect(view, &AsyncImageView::tapped, this, [this, view] { emit imageTapped(viewTag(view)); });
    view->show();
    views_[index] = view;
    view->setImageURL(images_.urlAt(index));
}

// What is in view, and a view's size on either side.
QRect ImageStripView::nearRect() const
{
    // At offset 640 in a strip 320 wide, this reaches from x = 320 to 1279.
    const QRect visible(contentOffset().toPoint(), size());
    return visible.adjusted(-width(), -height(), width(), height());
}

void ImageStripView::layoutContent()
{
    const QRect near = nearRect();
    // The images lie left to right: those near form one run of indices.
    int index = 0;
    // Binary search by halving steps for the first image not wholly left of the range; it needs
    // frames ordered by their right edge. If 3 of 5 images lie to the left, step 4 fails, then 2
    // and 1 succeed, giving index 3. The count test comes first, so frameAt gets no index past the
    // end.
    for (int step = 1 << 30; step > 0; step >>= 1)
        if (index + step <= images_.count && images_.frameAt(index + step - 1).right() < near.left())
            index += step;
    std::map<int, QPointer<AsyncImageView>> kept;
    for (; index < images_.count; ++index) {
        const QRect frame = images_.frameAt(index);
        if (frame.left() > near.right())
            break;
        if (!frame.intersects(near))
            continue;
        auto it = views_.find(index);
        // The pointer is null if the view was destroyed elsewhere; it is then made anew.
        if (it == views_.end() || !it->second) {
            makeView(index);
            it = views_.find(index);
        }
        kept.insert(views_.extract(it));
    }
    // Views still needed were moved to kept, so what remains here is out of reach.
    for (const auto &[i, view] : views_)
        delete view.data();
    views_ = std::move(kept);
}

QList<AsyncImageView *> ImageStripView::imageViews() const
{
    QList<AsyncImageView *> out;
    for (const auto &[index, view] : views_)
        if (view)
            out.append(view);
    return out;
}

} // namespace platform
