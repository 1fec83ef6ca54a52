#pragma once

#include <QMargins>
#include <QPixmap>
#include <QWidget>

namespace platform {

// An image view whose image is drawn nine-slice: the corners at their own
// size, the edges stretched along them and the middle stretched both ways,
// so a small image makes a box of any size (the phone platform's
// stretchable image in an image view). Redrawn at every size.
class StretchableImageView : public QWidget {
    Q_OBJECT
public:
    explicit StretchableImageView(QWidget *parent = nullptr);

    void setImage(const QPixmap &image, const QMargins &caps);
    QPixmap image() const { return image_; }
    QMargins capInsets() const { return caps_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap image_;
    QMargins caps_;
};

} // namespace platform
