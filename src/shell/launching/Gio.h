#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace tolvane::shell {

// GIO's and GObject's entry points, loaded on first use. The two libraries
// and what they bring along (libmount, libblkid, libselinux, libffi) would
// cost every start of the program their loading and linking, while only
// launching and a web item's icon need them. GLib itself comes with Qt and
// is linked as usual.
struct Gio {
    decltype(&::g_type_register_static_simple) type_register_static_simple;
    decltype(&::g_type_class_peek_parent) type_class_peek_parent;
    decltype(&::g_type_check_instance_is_a) type_check_instance_is_a;
    decltype(&::g_object_new) object_new;
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_app_launch_context_get_type) app_launch_context_get_type;
    decltype(&::g_app_launch_context_setenv) app_launch_context_setenv;
    decltype(&::g_app_launch_context_unsetenv) app_launch_context_unsetenv;
    decltype(&::g_app_info_get_icon) app_info_get_icon;
    decltype(&::g_icon_to_string) icon_to_string;
    decltype(&::g_app_info_get_id) app_info_get_id;
    decltype(&::g_app_info_get_display_name) app_info_get_display_name;
    decltype(&::g_app_info_get_executable) app_info_get_executable;
    decltype(&::g_app_info_launch_default_for_uri) app_info_launch_default_for_uri;
    decltype(&::g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
    decltype(&::g_desktop_app_info_get_type) desktop_app_info_get_type;
    decltype(&::g_desktop_app_info_get_filename) desktop_app_info_get_filename;
    decltype(&::g_file_new_for_path) file_new_for_path;
    decltype(&::g_file_get_uri) file_get_uri;
    decltype(&::g_bus_get_sync) bus_get_sync;
    decltype(&::g_dbus_connection_call) dbus_connection_call;
    decltype(&::g_dbus_connection_call_finish) dbus_connection_call_finish;
    decltype(&::g_dbus_connection_get_unique_name) dbus_connection_get_unique_name;
    decltype(&::g_dbus_connection_signal_subscribe) dbus_connection_signal_subscribe;
    decltype(&::g_dbus_connection_signal_unsubscribe) dbus_connection_signal_unsubscribe;
};

// The libraries, loaded once; nullptr when they cannot be loaded (logged).
// For the user-interface thread.
const Gio* gio();

}  // namespace tolvane::shell
