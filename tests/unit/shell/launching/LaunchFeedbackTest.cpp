// What a launch hands the desktop and the started program: the launch id of
// the window system's feedback in the program's environment, the end of the
// feedback when the start fails, and the id in the platform data of a D-Bus
// activation, with the Exec line as the fallback.

#include "TestEnvironment.h"

#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/TargetOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>

namespace tolvane::shell {
namespace {

using launchtest::Record;

// Gives every launch the id "id-N" and records what it was told.
class RecordingFeedback : public LaunchFeedback {
public:
    // begun keeps every description in call order, and its size gives the N of the id returned;
    // failed keeps the ids passed to launchFailed.
    QList<LaunchDescription> begun;
    QStringList failed;

    QString beginLaunch(const LaunchDescription& program) override
    {
        begun.append(program);
        // The description is appended before the size is read, so the first call after begun is
        // cleared returns "id-1".
        return QStringLiteral("id-%1").arg(begun.size());
    }

    void launchFailed(const QString& id) override { failed.append(id); }
};

// Polls done while letting the Qt event loop run in slices of up to 20 ms, so work delivered
// through the loop can happen; gives up and returns false after 10 seconds.
bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class LaunchFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // A desktop entry of a recording program, with extra keys.
    QString writeEntry(const QString& fileName, const QString& extraKeys)
    {
        // Rewrites the recording program on every call. The Exec below quotes its path, so a
        // temporary directory name holding blanks stays one word.
        launchtest::writeRecordingScript(directory.filePath("program"), record());
        const QString path = directory.filePath(fileName);
        QFile entry(path);
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        // Name=Program is what the launch description's name is checked against; extra keys go
        // after Exec.
        entry.write(("[Desktop Entry]\nType=Application\nName=Program\nExec=\"" + directory.filePath("program") + "\"\n"
                     + extraKeys)
                        .toUtf8());
        return path;
    }

    QString record() const { return directory.filePath("record"); }

    QTemporaryDir directory;
    RecordingFeedback feedback;
};

TEST_F(LaunchFeedbackTest, TheProgramGetsTheLaunchIdUnderBothNames)
{
    const struct {
        const char* keys;
        bool endsFeedback;
    } cases[] = {
        {"StartupNotify=true\n", true},
        {"StartupWMClass=program\n", true},
        {"StartupNotify=false\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Removing the record and clearing begun between cases means each wait sees only this
        // case's start, and the id starts again at "id-1".
        QFile::remove(record());
        feedback.begun.clear();
        openTarget(writeEntry(QStringLiteral("program.desktop"), QString::fromLatin1(c.keys)), &feedback);

        const std::optional<Record> seen = launchtest::waitForRecord(record());
        ASSERT_TRUE(seen);
        // The script writes DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN on one line separated by a
        // blank, so "id-1 id-1" means both variables carry the same launch id.
        EXPECT_EQ(seen->launchIds, QStringLiteral("id-1 id-1"));
        ASSERT_EQ(feedback.begun.size(), 1);
        EXPECT_EQ(feedback.begun[0].name, QStringLiteral("Program"));
        // Expected to be the entry's file name without its .desktop suffix.
        EXPECT_EQ(feedback.begun[0].applicationId, QStringLiteral("program"));
        // StartupWMClass alone counts as ending the feedback, while StartupNotify=false does not;
        // in every case the program still gets the id.
        EXPECT_EQ(feedback.begun[0].endsFeedback, c.endsFeedback);
    }
    EXPECT_TRUE(feedback.failed.isEmpty());
}

TEST_F(LaunchFeedbackTest, AStartThatFailsEndsTheFeedback)
{
    const QString entry = directory.filePath("gone.desktop");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exec names a program that does not exist. failed is checked as soon as openTarget returns,
    // without waiting, so the failure has to be reported during the call.
    file.write("[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program\nStartupNotify=true\n");
    file.close();

    openTarget(entry, &feedback);
    EXPECT_EQ(feedback.failed, QStringList{"id-1"});
}

// A private session bus, and an application on it that answers
// org.freedesktop.Application.Activate and keeps its platform data.
class DBusActivationTest : public LaunchFeedbackTest {
protected:
    void SetUp() override
    {
        LaunchFeedbackTest::SetUp();
        // --print-address=1 writes the bus address as the first line of the daemon's output, and
        // --nofork keeps the daemon as this child, so kill in TearDown ends it.
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is not installed";
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        // Read once by GIO, before the first use of the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());
        GError* error = nullptr;
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        ASSERT_TRUE(bus != nullptr) << error->message;
    }

    void TearDown() override
    {
        // Zero means serve never registered an object.
        if (registration != 0)
            g_dbus_connection_unregister_object(bus, registration);
        g_clear_object(&bus);
        daemon.kill();
        daemon.waitForFinished();
    }

    // Registers an object answering Activate at path, then requests the bus name, so an activation
    // sent to that name reaches this process. Registering first means a call that arrives once the
    // name is owned already finds the object.
    void serve(const char* name, const char* path)
    {
        GError* error = nullptr;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.Application'><method name='Activate'>"
            "<arg type='a{sv}' name='platform_data' direction='in'/></method></interface></node>",
            &error);
        ASSERT_TRUE(node != nullptr);
        // Static, because the connection keeps using the table after serve returns; the data
        // argument is the this pointer given at registration.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<DBusActivationTest*>(data);
                GVariant* platformData = g_variant_get_child_value(parameters, 0);
                gchar* text = g_variant_print(platformData, false);
                // Each call is kept as the method name, a blank and the printed platform data
                // dictionary.
                self->activations << QString::fromUtf8(method) + u' ' + QString::fromUtf8(text);
                g_free(text);
                g_variant_unref(platformData);
                // Replies with no values, since Activate declares only an input argument.
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr,
            nullptr,
            {}};
        registration =
            g_dbus_connection_register_object(bus, path, node->interfaces[0], &vtable, this, nullptr, &error);
        g_dbus_node_info_unref(node);
        ASSERT_NE(registration, 0u);
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        ASSERT_TRUE(reply != nullptr);
        g_variant_unref(reply);
    }

    QProcess daemon;
    GDBusConnection* bus = nullptr;
    guint registration = 0;
    QStringList activations;
};

TEST_F(DBusActivationTest, ADBusActivatableEntryIsActivatedWithTheLaunchIdInItsPlatformData)
{
    // The name, the object path and the entry's file name agree: the path is the name with dots as
    // slashes, and the file is the name plus .desktop.
    serve("org.example.Notes", "/org/example/Notes");
    openTarget(writeEntry(QStringLiteral("org.example.Notes.desktop"), "DBusActivatable=true\nStartupNotify=true\n"),
               &feedback);

    ASSERT_TRUE(waitFor([this] { return !activations.isEmpty(); }));
    EXPECT_EQ(activations, QStringList{"Activate {'desktop-startup-id': <'id-1'>, 'activation-token': <'id-1'>}"});
    // The activation took the place of running Exec, so the recording program never wrote its
    // record.
    EXPECT_FALSE(QFile::exists(record()));
}

TEST_F(DBusActivationTest, AnApplicationNotOnTheBusStartsByItsExecLine)
{
    // No one owns org.example.Nobody on the private bus, so the activation cannot be delivered,
    // and the entry has no StartupNotify.
    openTarget(writeEntry(QStringLiteral("org.example.Nobody.desktop"), "DBusActivatable=true\n"), &feedback);

    // waitFor keeps the event loop running while the fallback to Exec happens, whereas
    // waitForRecord only sleeps between tries.
    ASSERT_TRUE(waitFor([this] { return QFile::exists(record()); }));
    const std::optional<Record> seen = launchtest::waitForRecord(record());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->launchIds, QStringLiteral("id-1 id-1"));
}

}  // namespace
}  // namespace tolvane::shell
