#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvane::announcements {

// The saved copy's file name inside the directory the caller gives.
inline constexpr char kSavedCopyName[] = "dresk.ini";

// Titles from section "gg" of the saved copy, in file order, and the link of
// each title at the same index.
struct Announcements {
    QStringList titles;
    QStringList links;
};

// Writes `bytes` as `directory`/dresk.ini, replacing any earlier file, and
// returns the file's full name. The bytes go to a fresh temporary file in the
// same directory that is then renamed over the old name, so a symbolic link
// planted at that name is replaced, never followed, and a failed write leaves
// the earlier file as it was. Throws std::system_error when the file cannot be
// written.
QString writeSavedCopy(const QString& directory, const QByteArray& bytes);

// Reads the announcements from a saved copy through the INI engine.
Announcements readAnnouncements(const QString& savedCopyPath);

}  // namespace tolvane::announcements
