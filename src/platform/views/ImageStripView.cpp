#include "platform/views/ImageStripView.h"

#include "platform/views/View.h"

namespace platform {

ImageStripView::ImageStripView(QWidget *parent) : ScrollView(parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

AsyncImageView *ImageStripView::addImage(const QRect &frame, const QUrl &url, int tag)
{
    items_.append(Item{frame, url, tag, nullptr});
    Item &item = items_.last();
    if (item.frame.intersects(nearRect()))
        makeView(item);
    return item.view;
}

void ImageStripView::makeView(Item &item)
{
    auto *view = new AsyncImageView(contentView());
    view->setGeometry(item.frame);
    view->setContentMode(AsyncImageView::ContentMode::AspectFill);
    view->setTapEnabled(true);
    setViewTag(view, item.tag);
    connect(view, &AsyncImageView::tapped, this, [this, view] { emit imageTapped(viewTag(view)); });
    view->show();
    item.view = view;
    view->setImageURL(item.url);
}

// What is in view, and a view's size on either side.
QRect ImageStripView::nearRect() const
{
    const QRect visible(contentOffset().toPoint(), size());
    return visible.adjusted(-width(), -height(), width(), height());
}

void ImageStripView::layoutContent()
{
    const QRect near = nearRect();
    for (Item &item : items_) {
        const bool wanted = item.frame.intersects(near);
        if (wanted && !item.view)
            makeView(item);
        else if (!wanted && item.view)
            delete item.view.data();
    }
}

void ImageStripView::clear()
{
    for (const Item &item : std::as_const(items_))
        delete item.view.data();
    items_.clear();
}

QList<AsyncImageView *> ImageStripView::imageViews() const
{
    QList<AsyncImageView *> out;
    for (const Item &item : items_)
        if (item.view)
            out.append(item.view);
    return out;
}

} // namespace platform
