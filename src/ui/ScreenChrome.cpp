/*
 * Puts a title, background and navigation bar on a screen and fills the bar's two sides with image
 * buttons. dress() covers the first three and leaves the bar alone for Bar::AsBelow. The button
 * functions build a whole side of the navigation item, then call updateNavigationItem(), and
 * return the button for further changes by the caller. Taps are connected with the screen as
 * context, so they end with it.
 */
#include "ui/ScreenChrome.h"

#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/View.h"

using namespace platform;

namespace chrome {

void dress(ViewController &screen, const QString &title, const QString &background, Bar bar)
{
    if (!title.isEmpty())
        screen.setTitle(title);
    setPatternBackground(screen.view(), Images::skin(background));
    if (bar == Bar::Skin)
        showSkinBar(screen.navigationController());
}

void showSkinBar(NavigationController *nav)
{
    // dress() passes on the screen's controller unchecked; without one, only the title and
    // background are set.
    if (!nav)
        return;
    nav->setNavigationBarHidden(false);
    if (Device::current().isSystem7OrLater()) {
        nav->navigationBar()->setBackgroundImage(Images::skin(QStringLiteral("%@_title_bg_ios7")));
        nav->navigationBar()->setTitleColor(Qt::white);
    } else {
        nav->navigationBar()->setBackgroundImage(Images::skin(QStringLiteral("%@_title_bg")));
    }
}

ImageBarButton *addBackButton(ViewController &screen, std::function<void()> onBack, int space)
{
    auto *back = new ImageBarButton(QStringLiteral("title_back"));
    back->setObjectName(QStringLiteral("backButton"));
    // Capturing the screen by reference holds because the connection below has the screen as its
    // context: Qt drops it when the screen is destroyed.
    if (!onBack)
        onBack = [&screen] { screen.popIfOnTop(); };
    QObject::connect(back, &QAbstractButton::clicked, &screen, std::move(onBack));
    // The whole left side is replaced, so items set earlier are lost.
    screen.navigationItem().leftItems = {BarButtonItem::custom(back), BarButtonItem::fixedSpace(space)};
    screen.updateNavigationItem();
    return back;
}

ImageBarButton *setRightButton(ViewController &screen, const QString &image, std::function<void()> onTap)
{
    auto *button = new ImageBarButton(image);
    // There is no default action here as there is for the back button: an empty `onTap` would
    // throw when the button is tapped.
    QObject::connect(button, &QAbstractButton::clicked, &screen, std::move(onTap));
    // Replaces the whole right side, so a confirm button and another right button cannot both be
    // set through these functions.
    screen.navigationItem().rightItems = {BarButtonItem::fixedSpace(kEdgeSpace), BarButtonItem::custom(button)};
    screen.updateNavigationItem();
    return button;
}

ImageBarButton *addConfirmButton(ViewController &screen, std::function<void()> onConfirm)
{
    ImageBarButton *ok = setRightButton(screen, QStringLiteral("title_ok"), std::move(onConfirm));
    ok->setObjectName(QStringLiteral("confirmButton"));
    return ok;
}

} // namespace chrome
