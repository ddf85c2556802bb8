/*
 * Starts a desktop application by calling Activate on its org.freedesktop.Application interface
 * over the session bus. When that cannot be done it falls back to running the application's
 * command. activateOverDBus builds the platform data and issues an asynchronous call, passing the
 * DBusLaunch to onActivated as user data. onActivated takes the DBusLaunch back; when the reply
 * fails, it logs and either starts the command or ends the launch feedback.
 */
#include "shell/launching/DBusActivation.h"

#include "shell/launching/Gio.h"
#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/Log.h"
#include "shell/launching/ProgramStart.h"

namespace tolvane::shell {

namespace {

void onActivated(GObject* bus, GAsyncResult* result, gpointer data)
{
    // Takes back ownership of the DBusLaunch released into the call's user data, so it is deleted
    // on every path out of this callback.
    const std::unique_ptr<DBusLaunch> launch(static_cast<DBusLaunch*>(data));
    GError* error = nullptr;
    // A null reply means the call failed and error is set; a non-null reply is only released, as
    // nothing in it is read.
    GVariant* reply = gio()->dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(bus), result, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return;
    }
    qCWarning(lcLaunching).noquote() << launch->service
                                     << "did not answer its activation:" << QString::fromUtf8(error->message);
    g_clear_error(&error);
    // With no command to fall back to, only the feedback for a non-empty launch id is ended as
    // failed; with neither, nothing more happens.
    if (!launch->command.isEmpty())
        startOrEndFeedback(launch->command, launch->workingDirectory, launch->launchId, launch->feedback);
    else if (!launch->launchId.isEmpty())
        launch->feedback->launchFailed(launch->launchId);
}

}  // namespace

void activateOverDBus(const DBusApplication& application, std::unique_ptr<DBusLaunch> launch)
{
    // Without GIO there is no way to make the call, so the command runs at once.
    const Gio* api = gio();
    if (api == nullptr) {
        startOrEndFeedback(launch->command, launch->workingDirectory, launch->launchId, launch->feedback);
        return;
    }
    GError* error = nullptr;
    GDBusConnection* bus = api->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        qCWarning(lcLaunching).noquote() << "no session bus to start" << application.service
                                         << "on:" << QString::fromUtf8(error->message);
        g_clear_error(&error);
        startOrEndFeedback(launch->command, launch->workingDirectory, launch->launchId, launch->feedback);
        return;
    }
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
    // The same id goes under both platform-data keys: desktop-startup-id for X11 startup
    // notification and activation-token for Wayland activation.
    if (!launch->launchId.isEmpty()) {
        const QByteArray id = launch->launchId.toUtf8();
        g_variant_builder_add(&platformData, "{sv}", "desktop-startup-id", g_variant_new_string(id.constData()));
        g_variant_builder_add(&platformData, "{sv}", "activation-token", g_variant_new_string(id.constData()));
    }
    // Passing the builder to g_variant_new ends it, so it needs no clearing. Ownership of the
    // launch moves through the user data to onActivated, which frees it.
    api->dbus_connection_call(bus, application.service.toUtf8().constData(),
                              application.objectPath.toUtf8().constData(), "org.freedesktop.Application", "Activate",
                              g_variant_new("(a{sv})", &platformData), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                              onActivated, launch.release());
    // Releases the reference bus_get_sync returned; the call has already been issued.
    api->object_unref(bus);
}

}  // namespace tolvane::shell
