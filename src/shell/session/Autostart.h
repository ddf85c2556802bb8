#pragma once

#include <QString>

// The login start-up entry: an XDG autostart desktop entry, Tolvane.desktop,
// in the user's autostart directory. Its existence is the setting.
namespace tolvane::shell {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when XDG_CONFIG_HOME is
// unset or not absolute.
QString autostartDirectory();

// The entry's full path: autostartDirectory() + "/Tolvane.desktop".
QString autostartEntryPath();

// True when something exists at the entry's path, whatever its content.
bool autostartEntryExists();

// The entry's text: a desktop entry that starts programPath without arguments,
// the path quoted for the Exec key only when it needs quoting.
QString autostartEntryText(const QString& programPath);

// Writes the entry for programPath, replacing the file atomically and creating
// the directory when missing. Throws std::runtime_error "Unable to write to
// <path>" when it cannot.
void writeAutostartEntry(const QString& programPath);

// Removes the entry; a missing entry is no error. Throws std::runtime_error
// "Unable to remove <path>" when an existing entry cannot be removed.
void removeAutostartEntry();

}  // namespace tolvane::shell
