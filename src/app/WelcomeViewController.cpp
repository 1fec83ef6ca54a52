/*
 * Lays out the first-start guide as five pages side by side in a paging scroll view, sized for a
 * tall or a short screen. The button on the last page only emits loginWanted; AppDelegate listens
 * and pushes the login screen, so this class never handles the stack itself.
 */
#include "app/WelcomeViewController.h"

#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "ui/Looks.h"

#include <QLabel>

using namespace platform;

WelcomeViewController::WelcomeViewController()
{
    setReportsPageViews(false);
}

void WelcomeViewController::viewDidLoad()
{
    const Device &device = Device::current();
    // The height without a 20-point status bar: 568 gives 548, which is tall, and 480 gives 460,
    // which takes the "_960" pictures.
    const int h = device.screenHeight - 20;
    log(QString::number(double(h), 'f', 6));
    const bool tall = h > 480;
    const QString suffix = tall ? QString() : QStringLiteral("_960");

    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true);

    if (device.isSystem7OrLater()) {
        // Under the status bar, what the bars of the other screens show there.
        auto *strip = new QLabel(view());
        strip->setObjectName(QStringLiteral("statusBarBackground"));
        strip->setGeometry(0, 0, 320, looks::kStatusBarHeight);
        strip->setScaledContents(false);
        strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        strip->setPixmap(Images::skin(QStringLiteral("%@_title_bg_ios7")));
    }

    scrollView_ = new ScrollView(view());
    scrollView_->setGeometry(0, device.isSystem7OrLater() ? 20 : 0, 320, h);
    scrollView_->setPagingEnabled(true);
    // Five pages of 320 make 1600; the width and the loop below have to change together.
    scrollView_->setContentSize(QSize(1600, h));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);

    for (int n = 1; n <= 5; ++n) {
        auto *page = new QLabel(scrollView_->contentView());
        // The object name doubles as the picture name: page 2 on a short screen is "yd2_960".
        page->setObjectName(QStringLiteral("yd%1%2").arg(n).arg(suffix));
        page->setGeometry(320 * (n - 1), 0, 320, h);
        page->setPixmap(Images::named(page->objectName()));
        page->setScaledContents(true);
        if (n == 5) {
            // The button is a child of the page, so it scrolls with it and its position counts
            // from the page's corner.
            goButton_ = looks::flatButton(page, QRect(158, tall ? 215 : 135, 148, 44));
            goButton_->setObjectName(QStringLiteral("goButton"));
            connect(goButton_, &QPushButton::clicked, this, &WelcomeViewController::goButtonClick);
        }
    }
}

void WelcomeViewController::goButtonClick()
{
    emit loginWanted();
}
