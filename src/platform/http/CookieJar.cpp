/*
 * Opens the cookie module through resolveInModule and calls its factory; the caller owns the jar,
 * or gets null if the factory was not found.
 */
#include "platform/http/CookieJar.h"

#include "platform/core/Module.h"

#ifndef TARVEX_MODULE
#error "the build names the cookie jar module"
#endif

namespace platform {

std::unique_ptr<CookieJar> CookieJar::make(QString *error)
{
    using Make = CookieJar *(*)();
    const auto make =
        reinterpret_cast<Make>(resolveInModule(QStringLiteral(TARVEX_MODULE), "tarvex_cookie_jar", error));
    return std::unique_ptr<CookieJar>(make ? make() : nullptr);
}

} // namespace platform
