#pragma once

#include <QString>

#include <functional>

namespace platform {
class ImageBarButton;
class NavigationController;
class ViewController;
} // namespace platform

// A screen's chrome: its title, the background pattern, the skin's
// navigation bar and the bar's back and confirm buttons. Every screen builds
// it in viewDidLoad from these; a screen that departs from the convention
// says so where it calls them.
namespace chrome {

// Skin images repeated as a screen's background.
inline const QString kPushedBackground = QStringLiteral("%@_list_bg"); // and lists pushed from the more menu
inline const QString kTabRootBackground = QStringLiteral("%@_big_list_bg");
inline const QString kShareBackground = QStringLiteral("%@_share_bg");

// The fixed space after the back button, and the one that pulls a right
// button to the bar's edge.
constexpr int kBackSpace = 5;
constexpr int kEdgeSpace = -5;

enum class Bar {
    Skin,    // the skin's bar, shown
    AsBelow, // the bar as the screen below left it
};

// Sets the title (unless empty), the background pattern and the bar.
void dress(platform::ViewController &screen, const QString &title, const QString &background, Bar bar = Bar::Skin);

// Shows the skin's navigation bar: "%@_title_bg_ios7" with white titles on
// system 7 and later, "%@_title_bg" before.
void showSkinBar(platform::NavigationController *nav);

// "title_back" and a fixed space on the left of the bar. A tap runs
// `onBack`, or pops the screen while it is on top.
platform::ImageBarButton *addBackButton(platform::ViewController &screen, std::function<void()> onBack = {},
                                        int space = kBackSpace);

// An image button on the right of the bar, beyond a fixed space of -5.
platform::ImageBarButton *setRightButton(platform::ViewController &screen, const QString &image,
                                         std::function<void()> onTap);

// A form's confirm button, "title_ok", on the right.
platform::ImageBarButton *addConfirmButton(platform::ViewController &screen, std::function<void()> onConfirm);

} // namespace chrome
