/*
 * Path helpers that split '/'-separated strings without touching the file system, except
 * programPath, which reads the executable's kernel link.
 */
#include "shell/Paths.h"

#include <QFile>

namespace tolvane::shell {

QString programPath()
{
    // The kernel's link names the executable's resolved path, so no further
    // canonicalisation is needed.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString programDirectory()
{
    const QString path = programPath();
    // Keeps the trailing slash, so "/usr/bin/tolvane" gives "/usr/bin/". A path with no slash, or
    // an empty one, gives an empty string.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString directoryPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // A root slash or a doubled slash is kept: "/a" gives "/", "a/b" gives "a" and "a//b" gives
    // "a//".
    const bool keepSlash = slash == 0 || path.at(slash - 1) == QLatin1Char('/');
    return path.left(keepSlash ? slash + 1 : slash);
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString itemNameForPath(const QString& path)
{
    qsizetype end = path.size();
    // Trailing slashes are dropped first, so "/tmp/docs/" names "docs".
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    return fileNamePart(path.left(end));
}

}  // namespace tolvane::shell
