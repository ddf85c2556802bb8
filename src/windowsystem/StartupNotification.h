#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The texts of freedesktop.org's startup-notification protocol, by which a
// launcher tells an X11 window manager that a program is starting: the
// desktop shows feedback and lets the program's first window come forward
// when the id reaches it in DESKTOP_STARTUP_ID. Pure functions.
namespace tolvane::windowsystem {

// A sequence's id: unique to this process and launch, ending in _TIME and
// the X server time of the user's input that asked for the launch, which
// the window manager weighs against the time of the user's last input.
QString startupId(qint64 processId, int launchNumber, quint32 userTime);

// The X server time at the end of a startup id ("..._TIME1234"), where it
// has one: the time of the user's input that started the program.
std::optional<quint32> startupIdTime(const QString& id);

// One message: its kind ("new", "change", "remove"), then KEY=value pairs.
// A value's spaces, double quotes and backslashes are each escaped with a
// backslash. UTF-8, ending in a NUL byte as the protocol asks.
QByteArray startupMessage(const QByteArray& kind, const QList<QPair<QByteArray, QString>>& keys);

// The message cut into the 20-byte payloads of X client messages; the last
// one is padded with NUL bytes.
QList<QByteArray> startupMessageChunks(const QByteArray& message);

}  // namespace tolvane::windowsystem
