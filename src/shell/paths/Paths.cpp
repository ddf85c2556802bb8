#include "shell/paths/Paths.h"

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
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace tolvane::shell
