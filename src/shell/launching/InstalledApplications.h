#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane::shell {

// An application installed on the machine, as its desktop entry offers it.
struct InstalledApplication {
    QString name;      // in the user's language where the entry has it
    QString filePath;  // the desktop entry's own file
};

// The directories that hold desktop entries, most important first:
// $XDG_DATA_HOME/applications (default ~/.local/share/applications), then
// applications under each of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share).
QStringList applicationDirectories();

// The names under which a locale such as "zh_CN.UTF-8" or "sr_RS@latin"
// looks its Name[...] up, best first: lang_COUNTRY@MODIFIER, lang_COUNTRY,
// lang@MODIFIER, lang.
QStringList localeKeys(const QString& locale);

// The applications of the desktop entries (*.desktop, subdirectories
// included) under the directories, sorted by name for the user. An entry's
// ID is its path below its directory with '/' as '-'; of entries with one
// ID, the one in the earliest directory counts, also when that one is not
// shown. Not shown: NoDisplay and Hidden entries, entries for other desktops
// than the current ones (OnlyShowIn, NotShowIn) and those whose TryExec
// program is not installed; skipped: entries that are no application, have
// no name or an Exec line that cannot be run.
QList<InstalledApplication> installedApplications(const QStringList& directories, const QStringList& localeKeys,
                                                  const QStringList& currentDesktops);

}  // namespace tolvane::shell
