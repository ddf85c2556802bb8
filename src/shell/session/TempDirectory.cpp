/*
 * Finds the directory for the user's private files. $XDG_RUNTIME_DIR wins when it is an absolute
 * path to a directory owned by the effective uid and is not a symlink; otherwise <system
 * temp>/tolvane-<uid> is created or reused and must pass every check, or a runtime_error names the
 * reason. Both results end in exactly one slash.
 */
#include "shell/session/TempDirectory.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::shell {

namespace {

QString withTrailingSlash(QString path)
{
    // "/run/user/1000//" becomes "/run/user/1000/", while "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool isOwnDirectory(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

std::optional<QString> usableRuntimeDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return std::nullopt;
    struct stat info {};
    // lstat does not follow a symlink, so a link to a directory fails S_ISDIR here.
    if (::lstat(QFile::encodeName(runtime).constData(), &info) != 0 || !isOwnDirectory(info))
        return std::nullopt;
    return withTrailingSlash(runtime);
}

[[noreturn]] void refuse(const QString& path, const std::string& reason)
{
    throw std::runtime_error("Unsafe temp directory " + path.toStdString() + ": " + reason);
}

QString privateDirectory()
{
    const QString systemTemp = QDir::tempPath();
    if (systemTemp.isEmpty())
        throw std::runtime_error("The system temp directory does not exist");
    const QString path = withTrailingSlash(systemTemp) + QStringLiteral("tolvane-%1").arg(geteuid());
    const QByteArray nativePath = QFile::encodeName(path);

    // An existing entry is accepted only to be checked below; the umask can only clear bits of
    // 0700, which the mode check then catches.
    if (::mkdir(nativePath.constData(), 0700) != 0 && errno != EEXIST)
        refuse(path, std::string("cannot create it: ") + std::strerror(errno));

    struct stat info {};
    if (::lstat(nativePath.constData(), &info) != 0)
        refuse(path, std::string("cannot inspect it: ") + std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        refuse(path, "it is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        refuse(path, "it is not a directory");
    if (info.st_uid != geteuid())
        refuse(path, "it belongs to another user");
    // The mask keeps setuid, setgid and sticky bits, so 01700 is refused as well.
    if ((info.st_mode & 07777) != 0700)
        refuse(path, "its permissions are not 0700");
    return withTrailingSlash(path);
}

}  // namespace

QString tempDirectory()
{
    if (const auto runtime = usableRuntimeDirectory())
        return *runtime;
    return privateDirectory();
}

}  // namespace tolvane::shell
