#include "shell/launching/Gio.h"

#include "shell/launching/Log.h"
#include "shell/launching/SharedLibrary.h"

#include <dlfcn.h>

namespace tolvane::shell {

namespace {

const Gio* load()
{
    // GObject comes along as GIO's dependency; dlsym looks there too.
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        qCWarning(lcLaunching).noquote() << "GIO could not be loaded:" << dlerror();
        return nullptr;
    }
    static Gio api;
    const bool complete =
        resolveSymbol(library, "g_type_register_static_simple", api.type_register_static_simple)
        && resolveSymbol(library, "g_type_class_peek_parent", api.type_class_peek_parent)
        && resolveSymbol(library, "g_type_check_instance_is_a", api.type_check_instance_is_a)
        && resolveSymbol(library, "g_object_new", api.object_new)
        && resolveSymbol(library, "g_object_unref", api.object_unref)
        && resolveSymbol(library, "g_app_launch_context_get_type", api.app_launch_context_get_type)
        && resolveSymbol(library, "g_app_launch_context_setenv", api.app_launch_context_setenv)
        && resolveSymbol(library, "g_app_launch_context_unsetenv", api.app_launch_context_unsetenv)
        && resolveSymbol(library, "g_app_info_get_icon", api.app_info_get_icon)
        && resolveSymbol(library, "g_icon_to_string", api.icon_to_string)
        && resolveSymbol(library, "g_app_info_get_id", api.app_info_get_id)
        && resolveSymbol(library, "g_app_info_get_display_name", api.app_info_get_display_name)
        && resolveSymbol(library, "g_app_info_get_executable", api.app_info_get_executable)
        && resolveSymbol(library, "g_app_info_launch_default_for_uri", api.app_info_launch_default_for_uri)
        && resolveSymbol(library, "g_app_info_get_default_for_uri_scheme", api.app_info_get_default_for_uri_scheme)
        && resolveSymbol(library, "g_desktop_app_info_get_type", api.desktop_app_info_get_type)
        && resolveSymbol(library, "g_desktop_app_info_get_filename", api.desktop_app_info_get_filename)
        && resolveSymbol(library, "g_file_new_for_path", api.file_new_for_path)
        && resolveSymbol(library, "g_file_get_uri", api.file_get_uri)
        && resolveSymbol(library, "g_bus_get_sync", api.bus_get_sync)
        && resolveSymbol(library, "g_dbus_connection_call", api.dbus_connection_call)
        && resolveSymbol(library, "g_dbus_connection_call_finish", api.dbus_connection_call_finish)
        && resolveSymbol(library, "g_dbus_connection_get_unique_name", api.dbus_connection_get_unique_name)
        && resolveSymbol(library, "g_dbus_connection_signal_subscribe", api.dbus_connection_signal_subscribe)
        && resolveSymbol(library, "g_dbus_connection_signal_unsubscribe", api.dbus_connection_signal_unsubscribe);
    if (!complete) {
        qCWarning(lcLaunching).noquote() << "GIO lacks an entry point:" << dlerror();
        return nullptr;
    }
    // The library stays loaded for the rest of the run: the types it
    // registered and the launches it started live on.
    return &api;
}

}  // namespace

const Gio* gio()
{
    static const Gio* const loaded = load();
    return loaded;
}

}  // namespace tolvane::shell
