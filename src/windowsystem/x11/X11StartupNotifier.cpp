/*
 * Sends X startup-notification messages to the root window so that a launch shows feedback and
 * later ends it. ready() interns the two message atoms and creates an input-only sender window
 * once. beginLaunch, end and launchFailed all pass through ready() before sending. beginLaunch
 * builds a "new" message under an id made from the pid, a launch counter and the user time, then
 * schedules a "remove" for that id by timer. send splits each message into chunks: the first goes
 * under the begin atom and the rest under the continuation atom.
 */
#include "windowsystem/x11/X11StartupNotifier.h"

#include "windowsystem/Log.h"
#include "windowsystem/StartupNotification.h"
#include "windowsystem/x11/QtX11Time.h"
#include "windowsystem/x11/XcbAtom.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <stdexcept>

namespace tolvane::windowsystem {

X11StartupNotifier::X11StartupNotifier(xcb_connection_t* connection, bool idForEveryLaunch)
    : connection_(connection), idForEveryLaunch_(idForEveryLaunch)
{}

X11StartupNotifier::~X11StartupNotifier()
{
    // A nonzero sender_ is set only once ready() succeeded, so the window exists.
    if (sender_ != 0)
        xcb_destroy_window(connection_, sender_);
}

bool X11StartupNotifier::ready()
{
    // With no X connection, every launch goes without feedback.
    if (connection_ == nullptr)
        return false;
    // A sender window means the atoms and root were already found.
    if (sender_ != 0)
        return true;
    try {
        begin_ = internAtom(connection_, "_NET_STARTUP_INFO_BEGIN");
        more_ = internAtom(connection_, "_NET_STARTUP_INFO");
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "No launch feedback: %s", error.what());
        return false;
    }
    // The root of the first screen, which matches SCREEN 0 in the messages.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // The protocol sends each message from a window of the sender's own,
    // which is never shown.
    sender_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, sender_, root_, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return true;
}

QString X11StartupNotifier::beginLaunch(const shell::LaunchDescription& program)
{
    // A sequence the program never ends would keep the busy cursor up.
    if ((!program.endsFeedback && !idForEveryLaunch_) || !ready())
        return {};
    // The pre-increment makes each id from this process distinct, even when the user time is
    // equal.
    QString id = startupId(QCoreApplication::applicationPid(), ++launches_, userTime());
    QList<QPair<QByteArray, QString>> keys = {{"ID", id}, {"NAME", program.name}, {"SCREEN", QStringLiteral("0")}};
    const QPair<QByteArray, QString> optional[] = {{"BIN", program.binary},
                                                   {"ICON", program.icon},
                                                   {"APPLICATION_ID", program.applicationId},
                                                   {"WMCLASS", program.wmClass}};
    // Only keys with a value are sent.
    for (const auto& key : optional)
        if (!key.second.isEmpty())
            keys.append(key);
    send(startupMessage("new", keys));
    qCInfo(lcWindowSystem).noquote() << "launch feedback" << id << "for" << program.name;
    // The sequence is removed after kFallbackEndMs when the program ends feedback itself, and
    // after kUnpromisedEndMs otherwise. With `this` as context, the timer is dropped if the
    // notifier is destroyed first.
    QTimer::singleShot(program.endsFeedback ? kFallbackEndMs : kUnpromisedEndMs, this,
                       [this, id] { launchFailed(id); });
    return id;
}

void X11StartupNotifier::launchFailed(const QString& id)
{
    end(id);
}

void X11StartupNotifier::end(const QString& id)
{
    // If ready() fails, no remove is sent.
    if (ready())
        send(startupMessage("remove", {{"ID", id}}));
}

void X11StartupNotifier::send(const QByteArray& message)
{
    bool first = true;
    for (const QByteArray& chunk : startupMessageChunks(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender_;
        // The first chunk opens the message and later chunks continue it.
        event.type = first ? begin_ : more_;
        // The full 20 bytes of data8 are copied from each chunk, so every chunk must hold at least
        // that many.
        std::memcpy(event.data.data8, chunk.constData(), sizeof event.data.data8);
        // Sent without propagation to the root window, for clients that select PropertyChange on
        // it.
        xcb_send_event(connection_, false, root_, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
    }
    // Flushes so that the messages leave now rather than with later requests.
    xcb_flush(connection_);
}

}  // namespace tolvane::windowsystem
