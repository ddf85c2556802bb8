#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane::shell {

// The keys of a desktop entry's [Desktop Entry] group that launching, icons
// and the list of installed applications need. String values are stored
// with their escapes (\s \n \t \r \\) resolved; of localised variants only
// those of Name (Name[de] ...) are read.
struct DesktopEntry {
    QString type;
    QString name;
    QHash<QString, QString> localizedNames;  // by locale, as in Name[zh_CN]
    bool noDisplay = false;
    bool hidden = false;
    QString exec;
    QString tryExec;
    QString icon;
    QString path;  // working directory of the launched program
    bool terminal = false;
    // The program ends the desktop's launch feedback itself (StartupNotify),
    // or its window can be told by this class (StartupWMClass).
    bool startupNotify = false;
    QString startupWmClass;
    // The desktops (XDG_CURRENT_DESKTOP names) the entry is for, or not for.
    QStringList onlyShowIn;
    QStringList notShowIn;
    // The program is started over D-Bus (org.freedesktop.Application).
    bool dbusActivatable = false;
    QString location;  // the entry's own file, for the %k field code
};

// Reads the [Desktop Entry] group of a desktop entry's text; nullopt when the
// text has no such group. A key given twice keeps its last value.
std::optional<DesktopEntry> parseDesktopEntry(const QString& text, const QString& location);

// Reads and parses the desktop entry file at `filePath`; nullopt when the file
// cannot be read or has no [Desktop Entry] group.
std::optional<DesktopEntry> readDesktopEntry(const QString& filePath);

// Whether the entry is for one of the current desktops (XDG_CURRENT_DESKTOP,
// split at ':'): OnlyShowIn names one of them if it is given, NotShowIn none.
bool shownIn(const DesktopEntry& entry, const QStringList& currentDesktops);

// The desktops of this session, from XDG_CURRENT_DESKTOP.
QStringList currentDesktops();

// Whether the program TryExec names, if any, is installed: an executable
// file at that path, or one of that name in $PATH.
bool tryExecInstalled(const DesktopEntry& entry);

// The id of the desktop entry in a file of this name: the name without its
// ".desktop" (org.example.App.desktop gives org.example.App); nullopt for a
// name that is not a desktop entry's.
std::optional<QString> desktopEntryId(const QString& fileName);

// The D-Bus name and object path of a DBusActivatable entry, from its file
// name (org.example.App.desktop gives org.example.App and
// /org/example/App); nullopt when the entry is not DBusActivatable or its
// file name is no well-formed D-Bus name.
struct DBusApplication {
    QString service;
    QString objectPath;
};
std::optional<DBusApplication> dbusApplication(const DesktopEntry& entry);

// The argument vector that launches the entry with no files: its Exec value
// split by the desktop entry quoting rules with the field codes expanded, and
// wrapped in "x-terminal-emulator -e" when Terminal is true. Empty when the
// entry is not an application or its Exec value is missing or malformed
// (an open quote, a dangling backslash or '%', an unknown field code).
QStringList launchArguments(const DesktopEntry& entry);

}  // namespace tolvane::shell
