#pragma once

#include "shell/LaunchFeedback.h"

#include <QObject>

#include <xcb/xcb.h>

namespace tolvane::windowsystem {

// Launch feedback on X11 (and on GNOME through XWayland, whose compositor
// takes the id as an activation token of a Wayland program): each launch
// is a startup-notification sequence broadcast to the root window, its id
// carrying the X server time of the user's last click or key. Only a program
// that ends its sequence itself gets one; a sequence it does not end is ended
// after kFallbackEndMs, as a window manager would time it out. What the
// messages need of the X server is asked for at the first launch, not at
// start-up.
class X11StartupNotifier : public QObject, public shell::LaunchFeedback {
public:
    static constexpr int kFallbackEndMs = 30'000;

    // Without a connection (another platform) no launch gets an id.
    explicit X11StartupNotifier(xcb_connection_t* connection);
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
    xcb_window_t root_ = 0;
    xcb_window_t sender_ = 0;
    xcb_atom_t begin_ = 0;
    xcb_atom_t more_ = 0;
    int launches_ = 0;
};

}  // namespace tolvane::windowsystem
