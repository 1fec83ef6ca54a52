#pragma once

#include <memory>

namespace ui {

// A screen that reloads when it is shown again, after a screen it opened
// changed what it shows. A pushed screen holds its opener weakly through
// this, so any screen (a list, the home feed) can open it.
class Refreshable {
public:
    virtual ~Refreshable() = default;
    virtual void setRefresh(bool refresh) = 0;
};

using OpenerRef = std::weak_ptr<Refreshable>;

// Sets the opener's flag if it is still there.
inline void markForRefresh(const OpenerRef &opener)
{
    if (std::shared_ptr<Refreshable> screen = opener.lock())
        screen->setRefresh(true);
}

} // namespace ui
