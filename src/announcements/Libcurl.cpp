#include "announcements/Libcurl.h"

#include <dlfcn.h>

namespace tolvane::announcements {

namespace {

template <class Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const Libcurl* load()
{
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static Libcurl api;
    const bool complete =
        resolve(library, "curl_easy_init", api.easy_init) && resolve(library, "curl_easy_setopt", api.easy_setopt)
        && resolve(library, "curl_easy_perform", api.easy_perform)
        && resolve(library, "curl_easy_getinfo", api.easy_getinfo)
        && resolve(library, "curl_easy_strerror", api.easy_strerror)
        && resolve(library, "curl_easy_cleanup", api.easy_cleanup)
        && resolve(library, "curl_slist_append", api.slist_append)
        && resolve(library, "curl_slist_free_all", api.slist_free_all) && resolve(library, "curl_url", api.url)
        && resolve(library, "curl_url_set", api.url_set) && resolve(library, "curl_url_get", api.url_get)
        && resolve(library, "curl_url_cleanup", api.url_cleanup) && resolve(library, "curl_free", api.free);
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!complete || !resolve(library, "curl_global_init", globalInit) || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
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
