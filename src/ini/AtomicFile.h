#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace tolvane::ini {

// Whether a file may be written: its directory exists and may be written,
// and the file, when it exists, is a regular file that may be written.
// Besides access(), the mode bits must grant writing to someone, so that a
// file or directory marked read-only for everybody (chmod a-w) is refused
// to root as well, whom access() never refuses.
bool mayWriteFile(const std::string& path);

// The file that a write to path changes: a symbolic link's target, else path
// itself. Nothing when the link leads nowhere.
std::optional<std::string> writeTarget(const std::string& path);

// Replaces the file's content with bytes, or leaves the file as it was.
// The bytes go to a new sibling file which is flushed to disk (fsync) and
// then renamed over the file, so the file is never seen half-written. The
// file keeps its permission bits; a new file gets 0666 less the umask.
// A symbolic link is followed: its target is replaced, the link stays.
// False when the file may not be written or any step fails (no space, an
// I/O error); the sibling file is then removed again.
//
// The sibling's name, ".<name>.<pid>.<tid>.tmp", holds the writer's process
// and thread ids. A writer killed between creating and renaming its sibling
// leaves it behind; every write first removes the siblings of the file whose
// process no longer runs, and only those. The caller holds the file's
// WriteLock, so no other writer is creating or renaming one meanwhile.
bool replaceFileContents(const std::string& path, const QByteArray& bytes);

}  // namespace tolvane::ini
