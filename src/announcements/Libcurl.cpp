#include "announcements/Libcurl.h"

#include "shell/launching/SharedLibrary.h"

#include <dlfcn.h>

namespace tolvane::announcements {

namespace {

using shell::resolveSymbol;

const Libcurl* load()
{
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static Libcurl api;
    const bool complete =
        resolveSymbol(library, "curl_easy_init", api.easy_init)
        && resolveSymbol(library, "curl_easy_setopt", api.easy_setopt)
        && resolveSymbol(library, "curl_easy_perform", api.easy_perform)
        && resolveSymbol(library, "curl_easy_getinfo", api.easy_getinfo)
        && resolveSymbol(library, "curl_easy_strerror", api.easy_strerror)
        && resolveSymbol(library, "curl_easy_cleanup", api.easy_cleanup)
        && resolveSymbol(library, "curl_slist_append", api.slist_append)
        && resolveSymbol(library, "curl_slist_free_all", api.slist_free_all)
        && resolveSymbol(library, "curl_url", api.url) && resolveSymbol(library, "curl_url_set", api.url_set)
        && resolveSymbol(library, "curl_url_get", api.url_get)
        && resolveSymbol(library, "curl_url_cleanup", api.url_cleanup) && resolveSymbol(library, "curl_free", api.free);
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!complete || !resolveSymbol(library, "curl_global_init", globalInit)
        || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    // The library stays loaded for the rest of the run: a worker may still
    // be inside it when the program ends.
    return &api;
}

}  // namespace

const Libcurl* libcurl()
{
    static const Libcurl* const loaded = load();
    return loaded;
}

}  // namespace tolvane::announcements
