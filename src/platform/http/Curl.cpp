/*
 * Opens libcurl at run time and fills a table of function pointers that callers use in place of
 * linked functions. The outcome of the one load, good or bad, is kept for the life of the process
 * and handed out by get.
 */
#include "platform/http/Curl.h"

#include <QLibrary>

#ifndef TARVEX_CURL_LIBRARY
#error "the build names libcurl's shared library"
#endif

namespace platform {

namespace {
struct Loaded {
    Curl curl{};
    QString error;
    bool ok = false;
};

// F is deduced from the table's member, so the untyped symbol is cast to the exact signature
// libcurl's header declares.
template <typename F>
bool resolve(QLibrary &library, const char *name, F *function)
{
    *function = reinterpret_cast<F>(library.resolve(name));
    return *function != nullptr;
}

Loaded load()
{
    Loaded l;
    // Never unloaded: handles live until the end.
    QLibrary library(QStringLiteral(TARVEX_CURL_LIBRARY));
    Curl &c = l.curl;
    // The chain stops at the first symbol that is missing, so the error text read below belongs to
    // that one. A partly filled table leaves ok false and is not handed out.
    l.ok = resolve(library, "curl_global_init", &c.global_init) && resolve(library, "curl_multi_init", &c.multi_init) &&
        resolve(library, "curl_multi_setopt", &c.multi_setopt) &&
        resolve(library, "curl_multi_add_handle", &c.multi_add_handle) &&
        resolve(library, "curl_multi_remove_handle", &c.multi_remove_handle) &&
        resolve(library, "curl_multi_socket_action", &c.multi_socket_action) &&
        resolve(library, "curl_multi_info_read", &c.multi_info_read) &&
        resolve(library, "curl_easy_init", &c.easy_init) && resolve(library, "curl_easy_setopt", &c.easy_setopt) &&
        resolve(library, "curl_easy_getinfo", &c.easy_getinfo) && resolve(library, "curl_easy_reset", &c.easy_reset) &&
        resolve(library, "curl_easy_cleanup", &c.easy_cleanup) &&
        resolve(library, "curl_easy_strerror", &c.easy_strerror) &&
        resolve(library, "curl_slist_append", &c.slist_append) &&
        resolve(library, "curl_slist_free_all", &c.slist_free_all);
    if (!l.ok)
        l.error = library.errorString();
    return l;
}
} // namespace

const Curl *Curl::get(QString *error)
{
    // Initialised once, even when threads race to get here. A failed load is remembered too: later
    // calls return null with the same error and do not try again.
    static const Loaded loaded = load();
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.curl : nullptr;
}

} // namespace platform
