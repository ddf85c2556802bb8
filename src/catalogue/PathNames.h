#pragma once

#include <QString>

namespace tolvane::catalogue {

// The path up to its last '/', without that '/' unless the '/' is the first
// character or follows another '/': "/a/b/c.txt" -> "/a/b", "/app" -> "/",
// a text without '/' -> "".
QString directoryPart(const QString& path);

// Everything after the last '/' (the whole text when there is none). A path
// that ends in '/' has an empty file-name part.
QString fileNamePart(const QString& path);

// The name a dropped path is listed under: its file-name part, where a folder
// path written with trailing '/' characters still yields the folder's name
// ("/x/folder/" -> "folder"). The root "/" yields an empty name.
QString itemNameForPath(const QString& path);

// The display name offered for a file chosen in the settings: its file name
// (after the last '/') without the last extension. A name without a dot, or
// whose only dot is its first character (".bashrc"), stays whole.
QString displayNameForFile(const QString& path);

}  // namespace tolvane::catalogue
