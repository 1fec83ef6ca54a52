/*
 * Dresses a screen with a stretched navigation bar image, a back button and a background colour
 * when its view loads. The owner sets the load type and the back button flag from outside; the
 * flag is read only in viewDidLoad, the load type at each press.
 */
#include "ui/ACBaseViewController.h"

#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/NavigationBarBackground.h"

using namespace platform;

ACBaseViewController::ACBaseViewController() = default;

void ACBaseViewController::viewDidLoad()
{
    // A screen outside a navigation controller skips the bar image but still gets its back button.
    if (NavigationController *nav = navigationController()) {
        NavigationBar *bar = nav->navigationBar();
        // Stretchable with a left cap of 5 and a top cap of 22: one column
        // and one row of the image stretch, the rest keeps its size.
        const QPixmap image = Images::named(QStringLiteral("nav_bar"));
        // An 11 by 45 image gets right and bottom caps of 5 and 22. The lower bound of 0 covers an
        // image smaller than the fixed parts.
        const QMargins caps(5, 22, qMax(0, image.width() - 6), qMax(0, image.height() - 23));
        // A bar that has no width yet borrows the screen's.
        const QSize size(bar->width() > 0 ? bar->width() : Device::current().screenWidth, NavigationBar::totalHeight());
        setBackground(bar, Images::stretched(image, size, caps));
    }
    if (!doNotNeedBackButton_) {
        backButton_ = looks::flatButton(nullptr, QRect(0, 12, 40, 20), QStringLiteral("nav_back"));
        backButton_->setObjectName(QStringLiteral("backButton"));
        backButton_->setFixedSize(40, 20);
        QFont font = backButton_->font();
        font.setPixelSize(14);
        font.setBold(true);
        backButton_->setFont(font);
        connect(backButton_, &QPushButton::clicked, this, &ACBaseViewController::backBtnPressed);
        navigationItem().leftItems = {BarButtonItem::custom(backButton_)};
    }
    setBackgroundColor(view(), looks::formBackground());
}

void ACBaseViewController::backBtnPressed()
{
    // The load type starts as 0, which matches neither case, so an unset screen only logs and
    // stays.
    if (loadType_ == kLoadTypePresented) {
        emit dismissRequested(true);
    } else if (loadType_ == kLoadTypePushed) {
        popIfOnTop();
    } else {
        log(QStringLiteral("error 未设置 视图控制器 加载方式"));
    }
}

void ACBaseViewController::didReceiveMemoryWarning()
{
    // The loaded check precedes view(), so a screen without a view is left alone.
    if (!Device::current().systemVersionAtLeast(6.0) || !isViewLoaded() || view()->isVisible())
        return;
    freeMemoryForReceiveMemoryWarning();
    releaseView();
}

bool ACBaseViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    const bool tablet = Device::current().model.contains(QLatin1String("iPad"));
    return orientation == InterfaceOrientation::Portrait ||
        (tablet && orientation == InterfaceOrientation::PortraitUpsideDown);
}
