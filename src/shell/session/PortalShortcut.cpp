/*
 * Asks the desktop's GlobalShortcuts portal over the session bus for a shortcut that shows the
 * panel. When the portal reports that shortcut pressed, it calls the given callback.
 * registerShortcut runs only once: it opens the bus, subscribes to Activated and sends
 * CreateSession. request() routes each answer, a Response signal on the request object, to the
 * handler named in answered_. sessionCreated then sends BindShortcuts, which shortcutBound
 * receives. Only one request is awaited at a time, and any failure ends the attempt through
 * giveUp, with nothing retried.
 */
#include "shell/session/PortalShortcut.h"

#include "shell/launching/Gio.h"
#include "shell/session/Log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

namespace tolvane::shell {

namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kObject = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

QByteArray newToken()
{
    // Example token: "tolvane" followed by a random unsigned number's decimal digits, made only of
    // characters allowed in an object path element.
    return "tolvane" + QByteArray::number(QRandomGenerator::global()->generate());
}

// Where the portal answers a request made with `token`: its request object,
// named by the caller's unique bus name.
QByteArray requestPath(const char* uniqueName, const QByteArray& token)
{
    // Example: unique name ":1.42" with token "tolvane123" gives
    // /org/freedesktop/portal/desktop/request/1_42/tolvane123.
    QByteArray sender = QByteArray(uniqueName).mid(1);
    sender.replace('.', '_');
    return "/org/freedesktop/portal/desktop/request/" + sender + '/' + token;
}

QString textOf(GVariant* results, const char* key)
{
    const char* text = nullptr;
    // The value may come as a string or an object path; "&" borrows the text from results, so it
    // is copied into a QString before the caller releases results.
    if (results != nullptr
        && (g_variant_lookup(results, key, "&s", &text) || g_variant_lookup(results, key, "&o", &text)))
        return QString::fromUtf8(text);
    return {};
}

}  // namespace

PortalShortcut::PortalShortcut(std::function<void(const ShowRequest&)> pressed) : pressed_(std::move(pressed)) {}

PortalShortcut::~PortalShortcut()
{
    if (bus_ == nullptr)
        return;
    // Only subscriptions that were made, marked by a nonzero id, are removed before the bus
    // reference is dropped.
    for (const unsigned int subscription : {responseSubscription_, activatedSubscription_})
        if (subscription != 0)
            gio()->dbus_connection_signal_unsubscribe(bus_, subscription);
    gio()->object_unref(bus_);
}

void PortalShortcut::giveUp(const char* what, const char* why)
{
    // Failure is reported at info level, below the category's default, since the user can still
    // bind the command by hand.
    qCInfo(lcSession,
           "No global shortcut from the desktop's portal (%s: %s); bind `tolvane --show` to a key "
           "in the desktop's settings instead.",
           what, why);
}

void PortalShortcut::registerShortcut()
{
    // A second call does nothing, even when the first one gave up.
    if (started_)
        return;
    started_ = true;
    // Without a session bus GIO would start one of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        giveUp("session bus", "DBUS_SESSION_BUS_ADDRESS is not set");
        return;
    }
    const Gio* api = gio();
    if (api == nullptr) {
        giveUp("GIO", "not loaded");
        return;
    }
    GError* error = nullptr;
    bus_ = api->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_ == nullptr) {
        giveUp("session bus", error->message);
        g_clear_error(&error);
        return;
    }
    // This subscription stays for the object's lifetime and matches every Activated signal from
    // the portal object. Presses of other shortcut ids are ignored.
    activatedSubscription_ = api->dbus_connection_signal_subscribe(
        bus_, kService, kInterface, "Activated", kObject, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            const char* id = nullptr;
            GVariant* options = nullptr;
            // The tuple is the session handle, the shortcut id, a timestamp and an options
            // dictionary; only the id and options are taken.
            g_variant_get(parameters, "(&o&st@a{sv})", nullptr, &id, nullptr, &options);
            const QString token = textOf(options, "activation_token");
            g_variant_unref(options);
            // The portal's activation token is passed on only when isLaunchId accepts it;
            // otherwise the request carries an empty id.
            if (qstrcmp(id, kShortcutId) == 0)
                static_cast<PortalShortcut*>(data)->pressed_({{}, isLaunchId(token) ? token : QString()});
        },
        this, nullptr);
    const QByteArray token = newToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.constData()));
    // The session token is a separate random token; the portal names the session from it.
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(newToken().constData()));
    request("CreateSession", g_variant_new("(a{sv})", &options), token.constData(), &PortalShortcut::sessionCreated);
}

void PortalShortcut::request(const char* method, GVariant* arguments, const char* token,
                             void (PortalShortcut::*answered)(GVariant* results))
{
    const Gio* api = gio();
    // A new request replaces the previous one's Response subscription, so only the latest request
    // is awaited.
    if (responseSubscription_ != 0)
        api->dbus_connection_signal_unsubscribe(bus_, responseSubscription_);
    // answered_ must be set before the subscription exists, because the Response handler reads it.
    answered_ = answered;
    // Subscribed before the call, so that no answer comes first.
    responseSubscription_ = api->dbus_connection_signal_subscribe(
        bus_, kService, "org.freedesktop.portal.Request", "Response",
        requestPath(api->dbus_connection_get_unique_name(bus_), token).constData(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            auto* self = static_cast<PortalShortcut*>(data);
            // The value 2 is used only if the reply cannot be unpacked, so such a reply counts as
            // refused.
            guint32 response = 2;
            GVariant* results = nullptr;
            g_variant_get(parameters, "(u@a{sv})", &response, &results);
            // In the portal's Response codes, 0 means success, 1 means the user cancelled and any
            // other value means the request failed otherwise.
            if (response == 0)
                (self->*self->answered_)(results);
            else
                self->giveUp("the portal's answer", response == 1 ? "the user declined" : "refused");
            g_variant_unref(results);
        },
        this, nullptr);
    // The reply, a request object path, is only checked for success; the Response subscription
    // made above already uses the path built from the token.
    api->dbus_connection_call(
        bus_, kService, kObject, kInterface, method, arguments, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            GVariant* reply =
                gio()->dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(bus), result, &error);
            if (reply != nullptr) {
                g_variant_unref(reply);
                return;
            }
            // A failed call, such as a desktop without this portal, ends the attempt here, and no
            // Response will follow.
            static_cast<PortalShortcut*>(data)->giveUp(kInterface, error->message);
            g_clear_error(&error);
        },
        this);
}

void PortalShortcut::sessionCreated(GVariant* results)
{
    // Without a session handle there is nothing to bind the shortcut to.
    const QByteArray session = textOf(results, "session_handle").toUtf8();
    if (session.isEmpty()) {
        giveUp("CreateSession", "no session handle");
        return;
    }
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(
        &properties, "{sv}", "description",
        g_variant_new_string(
            QCoreApplication::translate("tolvane::shell::PortalShortcut", "Show the panel").toUtf8().constData()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(kSuggestedKey));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    // One shortcut is bound: kShortcutId, with a translated description and kSuggestedKey as its
    // preferred trigger, which the portal may change or ask the user about.
    g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &properties);
    const QByteArray token = newToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.constData()));
    // The empty string is the parent window identifier, since the panel names no window for the
    // portal's dialog.
    request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session.constData(), &shortcuts, "", &options),
            token.constData(), &PortalShortcut::shortcutBound);
}

void PortalShortcut::shortcutBound(GVariant*)
{
    // The chain ends here; from now on only Activated signals arrive.
    qCInfo(lcSession, "The desktop's portal holds the global shortcut \"Show the panel\"");
}

}  // namespace tolvane::shell
