#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tolvane::shell {

// What a later start of the program hands the running panel over the
// single-instance socket: a request to come forward with the keyboard, and
// the ids the desktop gave that start, by which the panel may take the
// keyboard (a shortcut's command runs with them). Both may be empty.
struct ShowRequest {
    QString startupId;        // DESKTOP_STARTUP_ID: X11 startup notification
    QString activationToken;  // XDG_ACTIVATION_TOKEN: Wayland's xdg-activation

    friend bool operator==(const ShowRequest&, const ShowRequest&) = default;
};

// The longest id the panel takes, in bytes; desktops write far shorter ones.
inline constexpr qsizetype kMaxLaunchIdBytes = 200;
// The longest request line, newline included: both ids at their longest fit.
inline constexpr qsizetype kMaxShowRequestBytes = 512;

// Whether a text can be an id as desktops write them: 1 to kMaxLaunchIdBytes
// printable ASCII characters, no space. Nothing else is handed on, so that
// neither the line's frame nor a message to the window system can be broken
// by what the environment held.
bool isLaunchId(const QString& id);

// One line for the socket: "come-forward", then " startup-id=ID" and
// " activation-token=TOKEN" for the ids that are there, then a newline.
// Ids that are not launch ids are left out.
QByteArray encodeShowRequest(const ShowRequest& request);

// The request in a line received on the socket, newline included; nothing
// when the line is not exactly one such request (too long, an unknown or
// repeated field, an id that is not a launch id, bytes after the newline).
std::optional<ShowRequest> decodeShowRequest(QByteArrayView line);

}  // namespace tolvane::shell
