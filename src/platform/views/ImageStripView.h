#pragma once

#include "platform/views/AsyncImageView.h"
#include "platform/views/ScrollView.h"

#include <QList>
#include <QPointer>

namespace platform {

// A horizontally scrolling strip of asynchronous image views. Each view is
// placed by its owner and carries a view tag; a tap on one is reported with
// that tag, so the owner does not keep the views to tell them apart.
class ImageStripView : public ScrollView {
    Q_OBJECT
public:
    explicit ImageStripView(QWidget *parent = nullptr);

    // Adds a view at `frame` (content coordinates) that fills its frame
    // keeping the picture's proportions, clipped, and starts loading `url`.
    AsyncImageView *addImage(const QRect &frame, const QUrl &url, int tag);
    // Removes every image view.
    void clear();

    QList<AsyncImageView *> imageViews() const;

signals:
    void imageTapped(int tag);

private:
    QList<QPointer<AsyncImageView>> views_;
};

} // namespace platform
