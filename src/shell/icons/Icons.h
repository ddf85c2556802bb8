#pragma once

#include <QIcon>
#include <QString>

namespace tolvane::shell {

// Makes themed icon lookups work on a bare X session, where Qt's theme is
// empty or hicolor and every lookup is null: switches to an installed full
// theme (Adwaita) and makes sure /usr/share/icons is searched. Leaves a theme
// the desktop chose alone. Needs a QGuiApplication.
void ensureIconTheme();

// The icon for a local path from the current icon theme: a desktop entry's
// Icon key (theme name or absolute file), "application-x-executable" for an
// executable file, "folder" for a folder, and for any other file the icon of
// its content type (specific name, then generic name). Null for an empty or
// missing path, which includes every URL.
QIcon iconForPath(const QString& path);

// The desktop entry file of the default handler for http, looked up on each
// call; "/usr/bin/x-www-browser" when there is none.
QString browserPath();

}  // namespace tolvane::shell
