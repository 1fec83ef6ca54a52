#pragma once

#include "platform/views/AsyncImageView.h"
#include "platform/views/ScrollView.h"

#include <QList>
#include <QPointer>

namespace platform {

// A horizontally scrolling strip of asynchronous image views. Each image is
// placed by its owner and carries a view tag; a tap on one is reported with
// that tag, so the owner does not keep the views to tell them apart. Views
// (and their loads) exist only for the images in view and a strip's width
// either side, so a strip of any length costs what a screenful does.
class ImageStripView : public ScrollView {
    Q_OBJECT
public:
    explicit ImageStripView(QWidget *parent = nullptr);

    // Adds an image at `frame` (content coordinates) that fills its frame
    // keeping the picture's proportions, clipped, loading `url` once it comes
    // near the view. Returns its view if it has one now.
    AsyncImageView *addImage(const QRect &frame, const QUrl &url, int tag);
    // Removes every image.
    void clear();

    // The views that exist now, in the order the images were added.
    QList<AsyncImageView *> imageViews() const;

signals:
    void imageTapped(int tag);

protected:
    void layoutContent() override;

private:
    struct Item {
        QRect frame;
        QUrl url;
        int tag;
        QPointer<AsyncImageView> view;
    };

    QRect nearRect() const;
    void makeView(Item &item);

    QList<Item> items_;
};

} // namespace platform
