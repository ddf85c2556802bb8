#pragma once

#include <QString>

#include <array>

namespace tolvane::shell {

// The environment variables a started program reads its launch id from: X11's
// startup notification and Wayland's xdg-activation. A launch sets both to the
// same id, and the panel's own start reads both.
inline constexpr char kStartupIdVariable[] = "DESKTOP_STARTUP_ID";
inline constexpr char kActivationTokenVariable[] = "XDG_ACTIVATION_TOKEN";
inline constexpr std::array<const char*, 2> kLaunchIdVariables{kStartupIdVariable, kActivationTokenVariable};

// What a launch tells the desktop about the program it starts.
// Built by designated initialisers; what a launch does not know stays empty.
struct LaunchDescription {
    QString name{};
    QString icon{};
    QString binary{};
    // The desktop entry's id (its file name without .desktop), or empty.
    QString applicationId{};
    // The desktop entry's StartupWMClass, or empty.
    QString wmClass{};
    // The program ends the desktop's launch feedback itself: its desktop
    // entry says StartupNotify=true or names its window's class.
    bool endsFeedback = false;
};

// The desktop's side of a launch: an id made from the user's input that asked
// for it (a click, a key), with which the desktop shows launch feedback and
// lets the started program's window come forward. The window system makes
// it: a startup-notification id on X11, an activation token on Wayland.
class LaunchFeedback {
public:
    virtual ~LaunchFeedback() = default;

    // Begins a launch; the id to pass to the program as DESKTOP_STARTUP_ID
    // and XDG_ACTIVATION_TOKEN, or empty when there is none to pass.
    virtual QString beginLaunch(const LaunchDescription& program) = 0;

    // The program could not be started: the desktop's feedback for it ends.
    virtual void launchFailed(const QString& id) = 0;
};

}  // namespace tolvane::shell
