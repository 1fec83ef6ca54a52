#pragma once

#include <QString>

namespace platform {

// What the application bundle says of itself: the name and versions the
// platform shows (window title) and sends (User-Agent). The product fills
// it from its edition settings at start-up.
struct Bundle {
    QString displayName;
    QString shortVersion;
    QString buildNumber;

    static Bundle &current();
    // The bundle's resources (images, settings files) made reachable; once.
    static void initResources();
};

} // namespace platform
