#pragma once

#include <QSize>
#include <QString>

namespace platform {

// The emulated phone: a 320-point-wide screen of the 4-inch (568) or 3.5-inch
// (480) height, and the system it runs.
struct Device {
    int screenWidth = 320;
    int screenHeight = 568;
    QString systemVersion = QStringLiteral("7.0");
    QString model = QStringLiteral("iPhone"); // "iPhone", "iPad", "iPod touch"
    QString systemName = QStringLiteral("iPhone OS");
    QString localeIdentifier = QStringLiteral("zh_CN");

    static Device &current();

    // "4" gives 320 x 568, "3.5" gives 320 x 480; anything else is ignored.
    void setKind(const QString &kind);

    bool isFourInch() const { return screenHeight == 568; }
    // True on system version 7 and later: views do not extend under the bars
    // and the status bar lies over the top of the window.
    bool isSystem7OrLater() const { return systemVersionAtLeast(7.0); }
    bool systemVersionAtLeast(double version) const;
    QSize screenSize() const { return {screenWidth, screenHeight}; }
};

} // namespace platform
