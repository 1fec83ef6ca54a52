#pragma once

#include <curl/curl.h>

#include <QString>

namespace platform {

// libcurl, opened on the first request instead of linked: it and what it
// links (TLS, Kerberos, LDAP, SSH and more) would load with every start,
// before the first window. Each member is the libcurl function of the
// same name.
struct Curl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // Loaded on the first call; null when it does not load, and `error`
    // (when given) then says why.
    static const Curl *get(QString *error = nullptr);
};

} // namespace platform
