/*
 * Puts an image behind a navigation bar by one of two routes, chosen by system version, and
 * ignores a null bar.
 */
#include "ui/NavigationBarBackground.h"

#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"

#include <QLabel>

void setBackground(platform::NavigationBar *bar, const QPixmap &image)
{
    if (!bar)
        return;
    if (platform::Device::current().systemVersionAtLeast(5.0)) {
        bar->setBackgroundImage(image);
        return;
    }
    auto *imageView = new QLabel(bar);
    imageView->setObjectName(QStringLiteral("navigationBarBackground"));
    // rect() starts at (0, 0), which is what a child of the bar needs; geometry() would add the
    // bar's own offset.
    imageView->setGeometry(bar->rect());
    imageView->setAutoFillBackground(true);
    QPalette p = imageView->palette();
    p.setColor(QPalette::Window, Qt::white);
    imageView->setPalette(p);
    imageView->setPixmap(image);
    imageView->setScaledContents(true);
    imageView->show();
    imageView->lower();
}
