/*
 * Holds the one emulated phone the process shares, and changes it in place.
 */
#include "platform/core/Device.h"

namespace platform {

Device &Device::current()
{
    static Device device;
    return device;
}

void Device::setKind(const QString &kind)
{
    if (kind == QLatin1String("4"))
        screenHeight = 568;
    else if (kind == QLatin1String("3.5"))
        screenHeight = 480;
}

bool Device::systemVersionAtLeast(double version) const
{
    // The platform compares versions by their leading number ("7.0.3" -> 7.0).
    bool ok = false;
    // "7.0.3" is cut to "7.0"; text that is no number fails every comparison.
    const double v = systemVersion.section(QLatin1Char('.'), 0, 1).toDouble(&ok);
    return ok && v >= version;
}

} // namespace platform
