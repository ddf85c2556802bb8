#pragma once

#include "shell/launching/LaunchFeedback.h"

#include <QObject>

#include <xcb/xcb.h>

namespace tolvane::windowsystem {

// Launch feedback on X11 (and on GNOME through XWayland, whose compositor
// takes the id as an activation token of a Wayland program): each launch
// is a startup-notification sequence broadcast to the root window, its id
// carrying the X server time of the user's last click or key. A program
// that ends its sequence itself gets one; a sequence it does not end is ended
// after kFallbackEndMs, as a window manager would time it out. Where every
// launch needs an id (WindowManagerTraits), a program that does not promise
// to end its sequence gets one too, which the panel ends after
// kUnpromisedEndMs: long enough for a running instance to be handed the id
// and come forward with it, short enough for the busy cursor of a program
// that never ends it. What the messages need of the X server is asked for at
// the first launch, not at start-up.
class X11StartupNotifier : public QObject, public shell::LaunchFeedback {
public:
    static constexpr int kFallbackEndMs = 30'000;
    static constexpr int kUnpromisedEndMs = 5'000;

    // Without a connection (another platform) no launch gets an id.
    X11StartupNotifier(xcb_connection_t* connection, bool idForEveryLaunch);
    ~X11StartupNotifier() override;

    QString beginLaunch(const shell::LaunchDescription& program) override;
    void launchFailed(const QString& id) override;
    // Ends a sequence: one of the panel's own, or one a desktop began for a
    // start that handed its request to this panel.
    void end(const QString& id);

private:
    // False when the X server cannot take startup notification.
    bool ready();
    void send(const QByteArray& message);

    xcb_connection_t* connection_;
    bool idForEveryLaunch_;
    xcb_window_t root_ = 0;
    xcb_window_t sender_ = 0;
    xcb_atom_t begin_ = 0;
    xcb_atom_t more_ = 0;
    int launches_ = 0;
};

}  // namespace tolvane::windowsystem
