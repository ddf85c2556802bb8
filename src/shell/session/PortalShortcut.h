#pragma once

#include "shell/session/ShowRequest.h"

#include <functional>

// GIO's own tags, declared here so that the header needs none of GIO's.
struct _GDBusConnection;  // NOLINT(bugprone-reserved-identifier)
struct _GVariant;         // NOLINT(bugprone-reserved-identifier)

namespace tolvane::shell {

// The panel's one global shortcut, "Show the panel", registered with the
// desktop's org.freedesktop.portal.GlobalShortcuts (KDE Plasma, newer
// GNOME), so that the user binds it in the desktop's own shortcut settings
// without writing a command. The shortcut asks the panel forward as a later
// start would, with the activation token the portal hands over where it
// does. Where there is no session bus, no portal, or the portal refuses,
// nothing else changes and the log says so once. Talks to the portal
// asynchronously through GIO (Gio.h) on the event loop; the object must
// outlive the event loop.
class PortalShortcut {
public:
    static constexpr const char* kShortcutId = "show-panel";
    static constexpr const char* kSuggestedKey = "LOGO+space";

    explicit PortalShortcut(std::function<void(const ShowRequest&)> pressed);
    ~PortalShortcut();
    PortalShortcut(const PortalShortcut&) = delete;
    PortalShortcut& operator=(const PortalShortcut&) = delete;

    // Starts the registration; at most once.
    void registerShortcut();

private:
    // Calls a method of the portal whose answer comes as a Response signal
    // on a request object named by `token`; `answered` gets its results.
    void request(const char* method, _GVariant* arguments, const char* token,
                 void (PortalShortcut::*answered)(_GVariant* results));
    void sessionCreated(_GVariant* results);
    void shortcutBound(_GVariant* results);
    void giveUp(const char* what, const char* why);

    std::function<void(const ShowRequest&)> pressed_;
    _GDBusConnection* bus_ = nullptr;
    unsigned int responseSubscription_ = 0;
    unsigned int activatedSubscription_ = 0;
    void (PortalShortcut::*answered_)(_GVariant*) = nullptr;
    bool started_ = false;
};

}  // namespace tolvane::shell
