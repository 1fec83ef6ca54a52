#pragma once

#include "platform/views/AlertView.h"

// One-button alerts without a handler. Nothing calls them yet.
namespace UIHelpers {

inline void showAlertWithTitle(const QString &title, const QString &msg, const QString &buttonTitle)
{
    platform::AlertView::show(title, msg, {buttonTitle});
}
inline void showAlertWithTitle(const QString &title, const QString &msg)
{
    showAlertWithTitle(title, msg, QStringLiteral("OK"));
}
inline void showAlertWithTitle(const QString &title)
{
    showAlertWithTitle(title, QString());
}

} // namespace UIHelpers
