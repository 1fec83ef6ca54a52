#pragma once

#include <QStringList>

class QWidget;

namespace platform {
class PullToRefreshControl;
class PullToRefreshControlDelegate;
class ScrollView;
class SegmentedControl;
} // namespace platform

// The views that the screens of paged lists share.
namespace looks {

// The page chooser over side-by-side lists, at (0, 0, 320, 43): per segment
// the skin images "%@_nav_<part>" and "%@_nav_<part>_foc", the chosen one
// shown by its image alone; the first segment chosen.
platform::SegmentedControl *pageSegments(QWidget *parent, const QStringList &parts);

// A list's pull-to-refresh control with the settings every paged list uses.
platform::PullToRefreshControl *listRefreshControl(platform::ScrollView *list, int tag,
                                                   platform::PullToRefreshControlDelegate *delegate);

} // namespace looks
