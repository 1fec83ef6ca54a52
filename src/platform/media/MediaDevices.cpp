#include "platform/media/MediaDevices.h"

#include "platform/core/Log.h"

#include <QLibrary>

#ifndef TARVEX_MEDIA_DEVICES_MODULE
#error "the build names the media devices module"
#endif

namespace platform {

namespace {
MediaDevices *load()
{
    // Never unloaded: its objects may live until the end.
    QLibrary module(QStringLiteral(TARVEX_MEDIA_DEVICES_MODULE));
    using Make = MediaDevices *(*)();
    const auto make = reinterpret_cast<Make>(module.resolve("tarvex_media_devices"));
    if (!make) {
        log(QStringLiteral("MediaDevices: %1").arg(module.errorString()));
        return nullptr;
    }
    return make();
}
} // namespace

MediaDevices *MediaDevices::get()
{
    static MediaDevices *const devices = load();
    return devices;
}

} // namespace platform
