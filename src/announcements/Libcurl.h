#pragma once

#include <curl/curl.h>

namespace tolvane::announcements {

// libcurl's entry points, loaded on first use. libcurl and what it brings
// along (TLS, Kerberos, LDAP, SSH ...) cost every start of the program
// milliseconds and megabytes, while only the feed needs it, seconds later and
// on its worker thread.
struct Libcurl {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;
};

// The library, loaded and initialised once (safe from any thread); nullptr
// when it cannot be loaded.
const Libcurl* libcurl();

}  // namespace tolvane::announcements
