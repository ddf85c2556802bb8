/*
 * Tests PortalShortcut against a GlobalShortcuts portal played by FakePortal on a private
 * dbus-daemon, which is started once for the whole suite. FakePortal owns the portal's bus name
 * and answers CreateSession and BindShortcuts. Each answer is a request path plus a Response
 * signal carrying `answer`, and it records the shortcuts bound; press() emits Activated. Log lines
 * of the tolvane.session category are collected through a message handler. runEventsUntil and
 * runEventsFor pump the Qt event loop so bus traffic reaches PortalShortcut. Three tests cover no
 * portal, a portal that grants, and one that refuses.
 */
#include "shell/session/PortalShortcut.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tolvane::shell {
namespace {

// Introspection data for the two methods served. Both take their a{sv} options as the last
// argument, which onCall relies on.
const char* const kPortalXml = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>)xml";

// Returned as session_handle in every Response and sent as the session of each Activated signal.
const char* const kSession = "/org/freedesktop/portal/desktop/session/1_1/tolvane";

// A GlobalShortcuts portal of the test's own on a private bus: it answers
// each request with `answer` (0 grants), and records the shortcuts bound.
class FakePortal {
public:
    explicit FakePortal(const QByteArray& address)
    {
        GError* error = nullptr;
        // A message-bus connection, so GDBus sends Hello and the connection gets a unique name. A
        // failure is recorded and the constructor continues.
        connection_ = g_dbus_connection_new_for_address_sync(
            address.constData(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                 | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        EXPECT_NE(connection_, nullptr) << (error != nullptr ? error->message : "");
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakePortal::onCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection_, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        // Synchronous, so the portal name is owned before the constructor returns and before any
        // request can be made. The flags are 0, and the reply's content is not checked.
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        g_variant_unref(reply);
    }
    ~FakePortal() { g_object_unref(connection_); }

    void press(const char* shortcut, const char* token)
    {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        // Without a token the options stay empty, which tests a press that carries no activation
        // token.
        if (token != nullptr)
            g_variant_builder_add(&options, "{sv}", "activation_token", g_variant_new_string(token));
        g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                      g_variant_new("(osta{sv})", kSession, shortcut, guint64{1}, &options), nullptr);
        // Flushes so the signal has left before press() returns, keeping the order of several
        // presses.
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    }

    // 0 grants the request; any other value is sent as a refusal, and the tests use 2.
    guint32 answer = 0;
    // Each bound shortcut as "id: description, suggested key".
    QStringList bound;

private:
    static void onCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakePortal*>(data);
        // The options are the last child for both methods. A missing handle_token leaves the token
        // empty.
        GVariant* options = g_variant_get_child_value(parameters, g_variant_n_children(parameters) - 1);
        const char* token = "";
        g_variant_lookup(options, "handle_token", "&s", &token);
        // The request path is built from the caller's unique name without its ':' and with dots
        // turned into underscores. For example, sender ":1.42" with token "t" gives
        // ".../request/1_42/t".
        QByteArray path = "/org/freedesktop/portal/desktop/request/" + QByteArray(sender).mid(1) + '/' + token;
        path.replace('.', '_');
        g_variant_unref(options);
        // Only BindShortcuts records anything. Its second argument is the array of shortcuts, each
        // with an id and a property dictionary.
        if (qstrcmp(method, "BindShortcuts") == 0) {
            GVariantIter* shortcuts = nullptr;
            g_variant_get_child(parameters, 1, "a(sa{sv})", &shortcuts);
            const char* id = nullptr;
            GVariant* properties = nullptr;
            while (g_variant_iter_loop(shortcuts, "(&s@a{sv})", &id, &properties)) {
                const char* description = "";
                const char* trigger = "";
                g_variant_lookup(properties, "description", "&s", &description);
                g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
                // Missing description or preferred_trigger properties show as empty text.
                self->bound << QStringLiteral("%1: %2, %3").arg(id, description, trigger);
            }
            g_variant_iter_free(shortcuts);
        }
        // The method reply goes out first. Then Response is sent only to the caller, carrying
        // `answer` and the session handle.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.constData()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(kSession));
        g_dbus_connection_emit_signal(connection, sender, path.constData(), "org.freedesktop.portal.Request",
                                      "Response", g_variant_new("(ua{sv})", self->answer, &results), nullptr);
    }

    GDBusConnection* connection_ = nullptr;
};

// The log lines of the shell's category while a test runs.
QStringList logged;

// Keeps only messages of the shell's category, so Qt's own messages cannot change the counts.
void keepMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "tolvane.session") == 0)
        logged << message;
}

bool runEventsUntil(const std::function<bool()>& done)
{
    // Waits at most five seconds, pumping events in 20 ms slices.
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checks once more after the loop, so a condition met at the deadline still counts.
    return done();
}

// Lets late messages arrive: a second log line, a press that should not count.
void runEventsFor(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A private session bus for the whole program: GIO keeps the first session
// bus a process opens.
class PortalShortcutTest : public ::testing::Test {
protected:
    // Starts one dbus-daemon for the whole suite. Its first output line is the bus address, which
    // is exported before anything opens the session bus.
    static void SetUpTestSuite()
    {
        bus_ = new QProcess;
        bus_->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // Fails the suite setup if the daemon prints no address within five seconds.
        ASSERT_TRUE(bus_->waitForReadyRead(5000));
        address_ = bus_->readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    static void TearDownTestSuite()
    {
        bus_->terminate();
        bus_->waitForFinished(5000);
        delete bus_;
    }

    // Each test starts with an empty log and with its own handler in place. TearDown restores Qt's
    // default handler.
    void SetUp() override
    {
        logged.clear();
        qInstallMessageHandler(keepMessage);
    }
    void TearDown() override { qInstallMessageHandler(nullptr); }

    static QProcess* bus_;
    static QByteArray address_;
};

QProcess* PortalShortcutTest::bus_ = nullptr;
QByteArray PortalShortcutTest::address_;

// Nothing owns the portal name here. Exactly one log line must name it, even after a further 300
// ms, and no press may arrive.
TEST_F(PortalShortcutTest, WithoutAPortalNothingFailsAndTheLogSaysSoOnce)
{
    std::vector<ShowRequest> pressed;
    PortalShortcut shortcut([&pressed](const ShowRequest& request) { pressed.push_back(request); });
    shortcut.registerShortcut();
    ASSERT_TRUE(runEventsUntil([] { return !logged.isEmpty(); }));
    runEventsFor(300);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(QLatin1String("org.freedesktop.portal.Desktop"))) << qPrintable(logged.front());
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PortalShortcutTest, TheShortcutIsBoundAndItsPressesAskThePanelForwardWithTheirTokens)
{
    FakePortal portal(address_);
    std::vector<ShowRequest> pressed;
    PortalShortcut shortcut([&pressed](const ShowRequest& request) { pressed.push_back(request); });
    shortcut.registerShortcut();
    // Waits for the bind itself, which comes only after the session is granted.
    ASSERT_TRUE(runEventsUntil([&portal] { return !portal.bound.isEmpty(); }));
    EXPECT_EQ(portal.bound, QStringList{QStringLiteral("show-panel: Show the panel, LOGO+space")});

    portal.press("show-panel", "tok-1");
    // Of the four presses, the foreign id is ignored. The token with a space and the missing token
    // both give a default request, while "tok-1" is passed through.
    portal.press("something-else", "tok-2");
    portal.press("show-panel", "two words");
    portal.press("show-panel", nullptr);
    ASSERT_TRUE(runEventsUntil([&pressed] { return pressed.size() >= 3; }));
    // The extra time lets any fourth request or second log line show up before counting.
    runEventsFor(300);
    const std::vector<ShowRequest> expected = {{{}, QStringLiteral("tok-1")}, {}, {}};
    EXPECT_EQ(pressed, expected);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(QLatin1String("holds"))) << qPrintable(logged.front());
}

TEST_F(PortalShortcutTest, ARefusalIsLoggedOnceAndNothingElseHappens)
{
    FakePortal portal(address_);
    // A non-zero answer refuses the session. Since onCall records every BindShortcuts call, an
    // empty list afterwards proves it was never called.
    portal.answer = 2;
    std::vector<ShowRequest> pressed;
    PortalShortcut shortcut([&pressed](const ShowRequest& request) { pressed.push_back(request); });
    shortcut.registerShortcut();
    ASSERT_TRUE(runEventsUntil([] { return !logged.isEmpty(); }));
    runEventsFor(300);
    EXPECT_TRUE(portal.bound.isEmpty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(QLatin1String("refused"))) << qPrintable(logged.front());
}

}  // namespace
}  // namespace tolvane::shell

int main(int argc, char** argv)
{
    // The shell's category logs its information here.
    QLoggingCategory::setFilterRules(QStringLiteral("tolvane.session.info=true"));
    // QCoreApplication provides the event loop that runEventsUntil pumps.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
