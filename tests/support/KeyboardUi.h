#pragma once

// The phone's keyboard as a user meets it: its keys, and what shows along the
// bottom of the window while it is up.

#include "platform/screens/Keyboard.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace testsupport {

// The two screens, each on one of the two looks: the columns "device" and
// "version" of a data function.
inline void addScreenRows()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("version");
    QTest::newRow("4-inch, 7.0") << "4"
                                 << "7.0";
    QTest::newRow("3.5-inch, 6.0") << "3.5"
                                   << "6.0";
}

// Taps a key ("a", "space", "return", "hide", ...) of the keyboard now up in
// the window of `inWindow`; false when there is no such key to tap.
inline bool tapKey(const QWidget *inWindow, const QString &name)
{
    platform::Keyboard *keyboard = platform::Keyboard::of(inWindow);
    if (!keyboard || !keyboard->isVisible())
        return false;
    const QRectF frame = keyboard->keyFrame(name);
    if (frame.isEmpty())
        return false;
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, frame.center().toPoint());
    return true;
}

// What is wrong along the window's bottom while a field edits, or nothing:
// the keyboard rests there and is what shows, and between a lifted view's
// bottom edge (`liftedBottom`, in the window) and the keyboard no row is
// mostly the window's bare background.
inline QString keyboardBandProblem(QWidget *window, int liftedBottom)
{
    platform::Keyboard *keyboard = platform::Keyboard::of(window);
    if (!keyboard || !keyboard->isUp() || !keyboard->isVisible())
        return QStringLiteral("no keyboard");
    const QRect frame = keyboard->restingFrame();
    if (keyboard->geometry() != frame)
        return QStringLiteral("keyboard not at rest");
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Gradients may round a step apart when drawn at another offset.
    const QImage own = keyboard->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = shown.pixel(frame.left() + x, frame.top() + y);
            const QRgb b = own.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 3 || qAbs(qGreen(a) - qGreen(b)) > 3 || qAbs(qBlue(a) - qBlue(b)) > 3)
                return QStringLiteral("something else shows where the keyboard is, at (%1, %2)").arg(x).arg(y);
        }
    const QRgb bare = window->palette().color(QPalette::Window).rgb();
    for (int y = qMin(liftedBottom, frame.top() - 1); y < frame.top(); ++y) {
        int count = 0;
        for (int x = 0; x < shown.width(); ++x)
            count += (shown.pixel(x, y) & 0xffffff) == (bare & 0xffffff) ? 1 : 0;
        if (count > shown.width() / 2)
            return QStringLiteral("bare row at y %1 above the keyboard").arg(y);
    }
    return QString();
}

} // namespace testsupport
