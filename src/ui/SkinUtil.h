#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// The skin colour table: a colour name (a screen's class name followed by a
// role word, e.g. "NoticeViewControllerTitle") and a skin name ("stand" or
// "new") give an opaque text colour. Names and skins are compared exactly,
// letter case included; anything outside the table gives no colour.
class SkinUtil {
public:
    SkinUtil() = delete;

    // The colour, or std::nullopt for an unknown colour name or skin.
    static std::optional<QColor> getColorWithName(const QString &name, const QString &skin);

    // Sets the view's text colour from the active skin (platform::Images::skinName);
    // with no colour in the table the view keeps its own.
    static void applyTextColor(QWidget *view, const QString &name);
    // The same as a background colour (separator lines).
    static void applyBackgroundColor(QWidget *view, const QString &name);
};
