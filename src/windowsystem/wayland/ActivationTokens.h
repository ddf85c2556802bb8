#pragma once

#include <QString>

#include <chrono>

struct wl_surface;
struct xdg_activation_token_v1_listener;

namespace tolvane::windowsystem::wayland {

class Connection;

// Activation tokens of xdg_activation_v1 for the programs the panel starts:
// made from the serial and seat of the user's last input, which the
// compositor checks, and named by the program's desktop entry id. A program
// that hands its token to the compositor with its window may come forward.
// The surface that asks is named: some compositors (KWin) grant a token only
// to the active surface; others (wlroots) refuse one that names a surface
// without the keyboard, which a press on the panel gives it.
class ActivationTokens {
public:
    static constexpr std::chrono::milliseconds kWaitLimit{300};
    static const xdg_activation_token_v1_listener tokenListener;

    explicit ActivationTokens(const Connection& connection);

    // A token, or empty where the compositor offers no activation or does not
    // answer within kWaitLimit: the program is started all the same.
    QString request(const QString& applicationId, wl_surface* surface) const;

    // Asks the compositor to activate a surface of the panel's with a token
    // a desktop gave the start that asked the panel forward; the compositor
    // judges the token. Does nothing where it offers no activation.
    void activate(const QString& token, wl_surface* surface) const;

private:
    const Connection& connection_;
};

}  // namespace tolvane::windowsystem::wayland
