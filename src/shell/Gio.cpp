/*
 * Loads GIO at run time and fills one static Gio table with the entry points the shell calls
 * through it. The load runs once, on the first call of gio(), and every later call returns that
 * same table, or the same null after a failure. A library that will not open, or any name it
 * lacks, is logged to the shell category and yields null, so callers check for null before each
 * use.
 */
#include "shell/Gio.h"

#include "shell/Log.h"

#include <dlfcn.h>

namespace tolvane::shell {

namespace {

template <class Function>
bool resolve(void* library, const char* name, Function& function)
{
    // POSIX lets dlsym's object pointer become a function pointer; a null address counts as
    // unresolved.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const Gio* load()
{
    // GObject comes along as GIO's dependency; dlsym looks there too.
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        qCWarning(lcShell).noquote() << "GIO could not be loaded:" << dlerror();
        return nullptr;
    }
    // Static because callers keep the returned pointer; it is filled only once, since load runs
    // once.
    static Gio api;
    // The chain stops at the first missing name, so dlerror still describes that name when the
    // failure is logged.
    const bool complete =
        resolve(library, "g_type_register_static_simple", api.type_register_static_simple)
        && resolve(library, "g_type_class_peek_parent", api.type_class_peek_parent)
        && resolve(library, "g_type_check_instance_is_a", api.type_check_instance_is_a)
        && resolve(library, "g_object_new", api.object_new) && resolve(library, "g_object_unref", api.object_unref)
        && resolve(library, "g_app_launch_context_get_type", api.app_launch_context_get_type)
        && resolve(library, "g_app_launch_context_setenv", api.app_launch_context_setenv)
        && resolve(library, "g_app_info_get_icon", api.app_info_get_icon)
        && resolve(library, "g_icon_to_string", api.icon_to_string)
        && resolve(library, "g_app_info_get_id", api.app_info_get_id)
        && resolve(library, "g_app_info_get_display_name", api.app_info_get_display_name)
        && resolve(library, "g_app_info_get_executable", api.app_info_get_executable)
        && resolve(library, "g_app_info_launch_default_for_uri", api.app_info_launch_default_for_uri)
        && resolve(library, "g_app_info_get_default_for_uri_scheme", api.app_info_get_default_for_uri_scheme)
        && resolve(library, "g_desktop_app_info_get_type", api.desktop_app_info_get_type)
        && resolve(library, "g_desktop_app_info_get_filename", api.desktop_app_info_get_filename)
        && resolve(library, "g_file_new_for_path", api.file_new_for_path)
        && resolve(library, "g_file_get_uri", api.file_get_uri) && resolve(library, "g_bus_get_sync", api.bus_get_sync)
        && resolve(library, "g_dbus_connection_call", api.dbus_connection_call)
        && resolve(library, "g_dbus_connection_call_finish", api.dbus_connection_call_finish);
    if (!complete) {
        qCWarning(lcShell).noquote() << "GIO lacks an entry point:" << dlerror();
        return nullptr;
    }
    // The library stays loaded for the rest of the run: the types it
    // registered and the launches it started live on.
    return &api;
}

}  // namespace

const Gio* gio()
{
    // A failed load is never retried.
    static const Gio* const loaded = load();
    return loaded;
}

}  // namespace tolvane::shell
