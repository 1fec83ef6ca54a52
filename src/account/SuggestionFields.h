#pragma once

#include "net/NetworkModule.h"

#include <QString>

#include <optional>

namespace platform {
struct Device;
}

// What the app-feedback form tells the server about the device and the build.
namespace suggestion {

// The "phoneModel" value for a device, or none when its model name begins
// with none of "iPho", "iPad" and "iPod" (the field is then left out). A
// phone whose screen less the status bar is taller than 540 points is the
// 4-inch one.
std::optional<QString> phoneModel(const platform::Device &device);

// The fields of the feedback request in the order they are sent: the
// contact ("" when empty), the text, and the build and device description.
net::Fields fields(const QString &email, const QString &content, const platform::Device &device);

} // namespace suggestion
