#include "platform/core/Bundle.h"

// The resource objects sit in a static library; naming the init function
// makes the linker keep them. Must stand outside any namespace.
static void initBundleResources()
{
    Q_INIT_RESOURCE(bundle);
}

namespace platform {

Bundle &Bundle::current()
{
    static Bundle bundle;
    return bundle;
}

void Bundle::initResources()
{
    static const bool done = (initBundleResources(), true);
    Q_UNUSED(done);
}

} // namespace platform
