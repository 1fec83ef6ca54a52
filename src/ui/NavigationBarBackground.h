#pragma once

#include <QPixmap>

namespace platform {
class NavigationBar;
}

// Gives a navigation bar a background image: the bar's own background
// operation on system 5.0 and later; before, an image view with a white
// background under everything else on the bar.
void setBackground(platform::NavigationBar *bar, const QPixmap &image);
