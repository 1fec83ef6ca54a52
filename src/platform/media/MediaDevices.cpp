/*
 * Loads the devices module by resolving its factory function by name and calling it once.
 */
#include "platform/media/MediaDevices.h"

#include "platform/core/Log.h"
#include "platform/core/Module.h"

#ifndef TARVEX_MODULE
#error "the build names the media devices module"
#endif

namespace platform {

namespace {
MediaDevices *load()
{
    QString error;
    using Make = MediaDevices *(*)();
    const auto make =
        reinterpret_cast<Make>(resolveInModule(QStringLiteral(TARVEX_MODULE), "tarvex_media_devices", &error));
    if (!make) {
        log(QStringLiteral("MediaDevices: %1").arg(error));
        return nullptr;
    }
    return make();
}
} // namespace

MediaDevices *MediaDevices::get()
{
    // Initialised once, even with several threads calling. A failed load is kept as null too, so
    // it is neither retried nor logged again.
    static MediaDevices *const devices = load();
    return devices;
}

} // namespace platform
