/*
 * Creates the page chooser and the pull-to-refresh control that paged lists put around their
 * tables. The two functions are independent of each other and keep no state: each configures a new
 * object and returns it. No selection handler is attached to the chooser here, while the refresh
 * control reports to the delegate passed in.
 */
#include "ui/ListLooks.h"

#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

using namespace platform;

namespace looks {

SegmentedControl *pageSegments(QWidget *parent, const QStringList &parts)
{
    auto *segments = new SegmentedControl(parent);
    segments->setGeometry(0, 0, kScreenWidth, 43);
    QList<QPixmap> normal, selected;
    // One pass fills both lists, so index i in each belongs to parts[i]. The arg() call replaces
    // %1 alone and leaves "%@" in the name for Images::skin().
    for (const QString &part : parts) {
        normal << Images::skin(QStringLiteral("%@_nav_%1").arg(part));
        selected << Images::skin(QStringLiteral("%@_nav_%1_foc").arg(part));
    }
    segments->setImages(normal, selected);
    segments->setBackgroundColor(segmentBackground());
    segments->setSelectionIndicatorHeight(0);
    segments->setSelectionIndicatorColor(Qt::transparent);
    segments->setSelectionStyle(SegmentedControl::SelectionStyle::Box);
    segments->setSelectionLocation(SegmentedControl::SelectionLocation::Top);
    segments->setSelectedSegmentIndex(0);
    return segments;
}

PullToRefreshControl *listRefreshControl(ScrollView *list, int tag, PullToRefreshControlDelegate *delegate)
{
    auto *control = new PullToRefreshControl(list);
    setViewTag(control, tag);
    control->setUpperInset(0);
    control->setFadesOnReturn(true);
    control->setBodyColor(Qt::black);
    control->setSkinColor(Qt::white);
    control->setLineWidth(1.0);
    control->setShadowBlur(4.0);
    control->setShadowColor(Qt::black);
    control->setDelegate(delegate);
    return control;
}

} // namespace looks
