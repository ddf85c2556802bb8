/*
 * Splits '/'-separated paths by their text alone, without touching the file system.
 */
#include "catalogue/PathNames.h"

namespace tolvane::catalogue {

QString directoryPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // A doubled slash keeps both: "//x" gives "//", while "a/b" gives "a".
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
    // Trailing slashes are dropped first, so "/x/folder//" is named "folder".
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    return fileNamePart(path.left(end));
}

QString displayNameForFile(const QString& path)
{
    const QString fileName = fileNamePart(path);
    const qsizetype lastDot = fileName.lastIndexOf(QLatin1Char('.'));
    // Requiring lastDot > 0 keeps ".bashrc" whole; "a.tar.gz" gives "a.tar".
    return lastDot > 0 ? fileName.left(lastDot) : fileName;
}

}  // namespace tolvane::catalogue
