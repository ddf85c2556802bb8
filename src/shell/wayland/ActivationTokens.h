#pragma once

#include <QString>

#include <chrono>

namespace tolvane::shell::wayland {

class Connection;

// Activation tokens of xdg_activation_v1 for the programs the panel starts:
// made from the serial and seat of the user's last input, which the
// compositor checks, and named by the program's desktop entry id. A program
// that hands its token to the compositor with its window may come forward.
// No surface is named: a layer surface seldom holds the keyboard, and a
// token naming a surface without it is refused.
class ActivationTokens {
public:
    static constexpr std::chrono::milliseconds kWaitLimit{300};

    explicit ActivationTokens(const Connection& connection);

    // A token, or empty where the compositor offers no activation or does not
    // answer within kWaitLimit: the program is started all the same.
    QString request(const QString& applicationId) const;

private:
    const Connection& connection_;
};

}  // namespace tolvane::shell::wayland
