#pragma once

#include <QString>

#include <gio/gio.h>

namespace tolvane::shell {

struct Gio;
class LaunchFeedback;

// A GIO launch context for targets that GIO hands to their default
// application. The program gets the session's environment
// (PanelEnvironment.h). A launch id the caller already has goes to it in
// DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN; without one, GIO asks the
// window system's launch feedback, if there is one, for an id where the
// application's desktop entry says it ends the feedback itself
// (StartupNotify=true). A failed start ends the feedback. The caller owns the
// reference; `feedback` must outlive the context.
GAppLaunchContext* newLaunchContext(const Gio& api, LaunchFeedback* feedback, const QString& launchId);

}  // namespace tolvane::shell
