/*
 * Loads GIO at run time and offers a table of its function pointers. load fills a static Gio
 * through loadLibrary, pairing each exported symbol name with the field that receives it. It
 * returns the table only when the loader reports every symbol found. gio caches that result in a
 * function-local static, so loading and any warning happen on the first call only. Every later
 * call returns the same pointer, or the same null.
 */
#include "shell/launching/Gio.h"

#include "sharedlibrary/SharedLibrary.h"
#include "shell/launching/Log.h"

namespace tolvane::shell {

namespace {

using sharedlibrary::LibraryLoad;
using sharedlibrary::loadLibrary;

const Gio* load()
{
    // Static, so the table whose address is returned outlives this call.
    static Gio api;
    // GObject comes along as GIO's dependency; dlsym looks there too.
    const LibraryLoad loaded = loadLibrary(
        "libgio-2.0.so.0", {{"g_type_register_static_simple", api.type_register_static_simple},
                            {"g_type_class_peek_parent", api.type_class_peek_parent},
                            {"g_type_check_instance_is_a", api.type_check_instance_is_a},
                            {"g_object_new", api.object_new},
                            {"g_object_unref", api.object_unref},
                            {"g_app_launch_context_get_type", api.app_launch_context_get_type},
                            {"g_app_launch_context_setenv", api.app_launch_context_setenv},
                            {"g_app_launch_context_unsetenv", api.app_launch_context_unsetenv},
                            {"g_app_info_get_icon", api.app_info_get_icon},
                            {"g_icon_to_string", api.icon_to_string},
                            {"g_app_info_get_id", api.app_info_get_id},
                            {"g_app_info_get_display_name", api.app_info_get_display_name},
                            {"g_app_info_get_executable", api.app_info_get_executable},
                            {"g_app_info_launch_default_for_uri", api.app_info_launch_default_for_uri},
                            {"g_app_info_get_default_for_uri_scheme", api.app_info_get_default_for_uri_scheme},
                            {"g_desktop_app_info_get_type", api.desktop_app_info_get_type},
                            {"g_desktop_app_info_get_filename", api.desktop_app_info_get_filename},
                            {"g_file_new_for_path", api.file_new_for_path},
                            {"g_file_get_uri", api.file_get_uri},
                            {"g_bus_get_sync", api.bus_get_sync},
                            {"g_dbus_connection_call", api.dbus_connection_call},
                            {"g_dbus_connection_call_finish", api.dbus_connection_call_finish},
                            {"g_dbus_connection_get_unique_name", api.dbus_connection_get_unique_name},
                            {"g_dbus_connection_signal_subscribe", api.dbus_connection_signal_subscribe},
                            {"g_dbus_connection_signal_unsubscribe", api.dbus_connection_signal_unsubscribe}});
    switch (loaded.result) {
    // Only a load in which every listed symbol was found hands out the table, so callers may call
    // any field without checking it for null.
    case LibraryLoad::Result::Complete:
        return &api;
    // The library itself could not be opened; logged with the loader's message, and callers fall
    // back.
    case LibraryLoad::Result::Missing:
        qCWarning(lcLaunching).noquote() << "GIO could not be loaded:" << loaded.error.c_str();
        return nullptr;
    // The library opened but some listed symbol was absent; one missing function withholds the
    // whole table.
    case LibraryLoad::Result::Incomplete:
        qCWarning(lcLaunching).noquote() << "GIO lacks an entry point:" << loaded.error.c_str();
        return nullptr;
    }
    // Reached only for a result value outside the enumerators handled above.
    return nullptr;
}

}  // namespace

const Gio* gio()
{
    // Initialised once; a failed load is never retried, and every later call returns the same
    // null.
    static const Gio* const loaded = load();
    return loaded;
}

}  // namespace tolvane::shell
