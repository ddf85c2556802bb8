/*
 * Decides where config.ini and temp.ini live and makes that place ready. currentInputs reads the
 * program's directory, whether it is writable, and the XDG variables and HOME. decideDataLocation
 * turns these into a DataLocation without touching the disk, except through the fileExists
 * callback it is given. prepareDataLocation then creates a per-user directory and copies a system
 * catalogue into it when one was chosen. It reports any failure as std::runtime_error.
 */
#include "shell/paths/DataLocation.h"

#include "shell/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::shell {

namespace {

const QString kCatalogueName = QStringLiteral("config.ini");

QString asDirectory(const QString& path)
{
    // cleanPath collapses doubled and trailing slashes, so "/home/u/.config//tolvane" becomes
    // "/home/u/.config/tolvane/"; every directory this file returns ends with '/'.
    return QDir::cleanPath(path) + u'/';
}

QString perUserDirectory(const DataLocationInputs& inputs)
{
    // XDG base directories must be absolute; a relative one is ignored.
    if (QDir::isAbsolutePath(inputs.configHome))
        return asDirectory(inputs.configHome + QStringLiteral("/tolvane"));
    // An empty XDG_CONFIG_HOME is not absolute, so it also falls through to HOME.
    if (QDir::isAbsolutePath(inputs.home))
        return asDirectory(inputs.home + QStringLiteral("/.config/tolvane"));
    // An empty result makes decideDataLocation skip seeding and makes prepareDataLocation throw.
    return {};
}

QStringList systemConfigDirectories(const QString& configDirs)
{
    // Only an empty variable falls back to /etc/xdg; a value whose entries are all relative gives
    // an empty list, and then no seed is used.
    if (configDirs.isEmpty())
        return {QStringLiteral("/etc/xdg")};
    QStringList directories;
    // Example: "/opt/xdg::rel:/etc/xdg" yields /opt/xdg and /etc/xdg in that order.
    for (const QString& entry : configDirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            directories.append(entry);
    }
    return directories;
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    // Example message: "Unable to create /home/u/.config/tolvane: Permission denied".
    throw std::runtime_error(what.toStdString() + ' ' + path.toStdString() + ": " + std::strerror(error));
}

// Creates path and its missing parents with mode 0700, as XDG asks of
// directories made on the user's behalf.
void makePrivateDirectory(const QString& path)
{
    QString partial;
    // The path is built up one component at a time from the root, so the path is taken as
    // absolute. Directories that already exist keep their own mode; only new ones get 0700,
    // reduced by the umask.
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        partial += u'/' + component;
        const QByteArray native = QFile::encodeName(partial);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            fail(QStringLiteral("Unable to create"), partial, errno);
    }
    // EEXIST is also returned when a plain file has the name, so the final stat confirms that a
    // directory is really there.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        fail(QStringLiteral("Unable to create"), path, errno);
    if (!S_ISDIR(info.st_mode))
        fail(QStringLiteral("Unable to create"), path, ENOTDIR);
}

void copySeed(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to read " + source.toStdString() + ": " + in.errorString().toStdString());
    const QByteArray bytes = in.readAll();
    // Written whole or not at all, so that a failed copy is tried again at
    // the next start instead of leaving half a catalogue.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("Unable to write to " + target.toStdString() + ": " + out.errorString().toStdString());
}

DataLocationInputs currentInputs()
{
    DataLocationInputs inputs;
    // The directory is empty when /proc/self/exe cannot be read; it then counts as not writable
    // and per-user files are used.
    inputs.programDirectory = programDirectory();
    // Creating a file needs write and search permission on the directory.
    inputs.programDirectoryWritable =
        !inputs.programDirectory.isEmpty()
        && ::faccessat(AT_FDCWD, QFile::encodeName(inputs.programDirectory).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    // These are read unchanged; deciding which values count is left to decideDataLocation.
    inputs.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    inputs.configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    inputs.home = qEnvironmentVariable("HOME");
    return inputs;
}

}  // namespace

DataLocation decideDataLocation(const DataLocationInputs& inputs, const std::function<bool(const QString&)>& fileExists)
{
    // A portable install is used as it stands: it is never created or seeded.
    if (inputs.programDirectoryWritable)
        return {false, inputs.programDirectory, {}};

    DataLocation location{true, perUserDirectory(inputs), {}};
    // A user who already has config.ini, or who has no usable directory, gets no seed.
    if (location.directory.isEmpty() || fileExists(location.directory + kCatalogueName))
        return location;
    // The first XDG_CONFIG_DIRS entry holding tolvane/config.ini wins. Example: with
    // "/opt/xdg:/etc/xdg" and only /etc/xdg/tolvane/config.ini present, that file becomes the
    // seed.
    for (const QString& directory : systemConfigDirectories(inputs.configDirs)) {
        const QString candidate = asDirectory(directory + QStringLiteral("/tolvane")) + kCatalogueName;
        if (fileExists(candidate)) {
            location.seedCatalogue = candidate;
            break;
        }
    }
    return location;
}

DataLocation currentDataLocation()
{
    // This is the only place that reads the real file system to decide the location.
    return decideDataLocation(currentInputs(), [](const QString& path) { return QFileInfo::exists(path); });
}

QString prepareDataLocation(const DataLocation& location)
{
    // A program directory is returned as it is, without creating anything.
    if (!location.perUser)
        return location.directory;
    if (location.directory.isEmpty())
        throw std::runtime_error(
            "No directory for config.ini and temp.ini: neither XDG_CONFIG_HOME "
            "nor HOME is an absolute path");
    // The directory must exist before the seed is copied; the copy runs only when the decision
    // found no config.ini for the user.
    makePrivateDirectory(location.directory);
    if (!location.seedCatalogue.isEmpty())
        copySeed(location.seedCatalogue, location.directory + kCatalogueName);
    return location.directory;
}

}  // namespace tolvane::shell
