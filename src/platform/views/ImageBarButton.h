#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace platform {

// A navigation-bar button made from a normal and a selected (pressed) image.
class ImageBarButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageBarButton(const QString &normalImage, const QString &selectedImage = QString(), QWidget *parent = nullptr);

    QString imageName() const { return imageName_; }
    // Shows another normal image (the selected one stays).
    void setImage(const QString &normalImage);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString imageName_;
    QPixmap normal_;
    QPixmap selected_;
};

} // namespace platform
