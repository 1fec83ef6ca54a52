#pragma once

#include "platform/views/AsyncImageView.h"
#include "platform/views/ScrollView.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>

namespace platform {

// A horizontally scrolling strip of asynchronous image views. The owner
// says how many images there are and, by index, where each lies and what
// it shows; each carries a view tag, and a tap on one is reported with that
// tag, so the owner does not keep the views to tell them apart. Views (and
// their loads) exist only for the images in view and a strip's width either
// side, and only their addresses are asked for, so a strip of any length
// costs what a screenful does.
class ImageStripView : public ScrollView {
    Q_OBJECT
public:
    struct Images {
        int count = 0;
        // Content coordinates; each image lies to the right of the one before.
        std::function<QRect(int index)> frameAt;
        std::function<QUrl(int index)> urlAt;
        int firstTag = 0; // image i carries firstTag + i
    };

    explicit ImageStripView(QWidget *parent = nullptr);

    // Replaces the images. Each fills its frame keeping the picture's
    // proportions, clipped, and loads its address once it comes near the view.
    void setImages(Images images);
    // Removes every image.
    void clear() { setImages({}); }

    // The views that exist now, in the order of their images.
    QList<AsyncImageView *> imageViews() const;

signals:
    void imageTapped(int tag);

protected:
    void layoutContent() override;

private:
    QRect nearRect() const;
    void makeView(int index);

    Images images_;
    std::map<int, QPointer<AsyncImageView>> views_; // by index
};

} // namespace platform
