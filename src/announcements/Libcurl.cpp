/*
 * Loads libcurl from its shared library at run time and exposes its functions through one static
 * table of pointers. The first call to libcurl() resolves every listed symbol, runs
 * curl_global_init and caches the table, or caches nullptr when any step fails.
 */
#include "announcements/Libcurl.h"

#include "sharedlibrary/SharedLibrary.h"

namespace tolvane::announcements {

namespace {

using sharedlibrary::LibraryLoad;
using sharedlibrary::loadLibrary;

const Libcurl* load()
{
    static Libcurl api;
    // curl_global_init is only called once here, so it is resolved into a local rather than into
    // the table.
    decltype(&::curl_global_init) globalInit = nullptr;
    const LibraryLoad loaded = loadLibrary("libcurl.so.4", {{"curl_easy_init", api.easy_init},
                                                            {"curl_easy_setopt", api.easy_setopt},
                                                            {"curl_easy_perform", api.easy_perform},
                                                            {"curl_easy_getinfo", api.easy_getinfo},
                                                            {"curl_easy_strerror", api.easy_strerror},
                                                            {"curl_easy_cleanup", api.easy_cleanup},
                                                            {"curl_slist_append", api.slist_append},
                                                            {"curl_slist_free_all", api.slist_free_all},
                                                            {"curl_url", api.url},
                                                            {"curl_url_set", api.url_set},
                                                            {"curl_url_get", api.url_get},
                                                            {"curl_url_cleanup", api.url_cleanup},
                                                            {"curl_free", api.free},
                                                            {"curl_global_init", globalInit}});
    // Short-circuiting means globalInit runs only when every symbol resolved; on either failure,
    // libcurl() returns nullptr for the rest of the run.
    if (loaded.result != LibraryLoad::Result::Complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    // The library stays loaded for the rest of the run: a worker may still
    // be inside it when the program ends.
    return &api;
}

}  // namespace

const Libcurl* libcurl()
{
    // A function-local static is initialized once even when worker threads call at the same
    // moment, so loading and global init happen at most once and a failure is never retried.
    static const Libcurl* const loaded = load();
    return loaded;
}

}  // namespace tolvane::announcements
