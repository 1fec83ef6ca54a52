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
    auto *view = new AsyncImageView(contentView());
    view->setGeometry(frame);
    view->setContentMode(AsyncImageView::ContentMode::AspectFill);
    view->setTapEnabled(true);
    setViewTag(view, tag);
    connect(view, &AsyncImageView::tapped, this, [this, view] { emit imageTapped(viewTag(view)); });
    view->show();
    views_.append(view);
    view->setImageURL(url);
    return view;
}

void ImageStripView::clear()
{
    for (const QPointer<AsyncImageView> &view : std::as_const(views_))
        delete view.data();
    views_.clear();
}

QList<AsyncImageView *> ImageStripView::imageViews() const
{
    QList<AsyncImageView *> out;
    for (const QPointer<AsyncImageView> &view : views_)
        if (view)
            out.append(view);
    return out;
}

} // namespace platform
