/*
 * Moves the list's height and the bar's top by the same lift_, so the bar stays directly below the
 * list; comparing the height with kTallList takes the place of an editing flag.
 */
#include "info/ReplyBarLayout.h"

#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"

// barY_ starts from listHeight_, so the class has to keep declaring listHeight_ before it.
ReplyBarLayout::ReplyBarLayout(const platform::Device &device)
    : lift_(device.isSystem7OrLater() ? 246 : 216),
      listHeight_(device.screenHeight - 20 - platform::NavigationBar::barHeight() - kBarHeight), barY_(listHeight_)
{}

void ReplyBarLayout::beginEditing()
{
    if (listHeight_ > kTallList) {
        listHeight_ -= lift_;
        barY_ -= lift_;
    }
}

void ReplyBarLayout::endEditing()
{
    if (listHeight_ < kTallList) {
        listHeight_ += lift_;
        barY_ += lift_;
    }
}
