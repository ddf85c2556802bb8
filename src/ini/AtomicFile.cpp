#include "ini/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::ini {

namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a write to path changes: a symbolic link's target.
std::optional<std::string> writeTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Creates the sibling file that the new contents are written to. Its name
// holds the process and thread ids, which no other live writer shares, so a
// file of that name can only be one a crashed writer left behind: it is
// removed first. -1 when the directory refuses the file.
int createSibling(const std::string& target, mode_t mode, std::string& siblingPath)
{
    const std::string directory = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    siblingPath = directory + "/." + base + '.' + std::to_string(::getpid()) + '.' + std::to_string(::gettid()) + ".tmp";
    ::unlink(siblingPath.c_str());
    return ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace

bool mayWriteFile(const std::string& path)
{
    const std::string directory = directoryOf(path);
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) || (dir.st_mode & kAnyWriteBit) == 0
        || ::access(directory.c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return errno == ENOENT;
    return S_ISREG(file.st_mode) && (file.st_mode & kAnyWriteBit) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool replaceFileContents(const std::string& path, const QByteArray& bytes)
{
    const auto target = writeTarget(path);
    if (!target || !mayWriteFile(*target))
        return false;

    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    std::string siblingPath;
    const int fd = createSibling(*target, 0666, siblingPath);
    if (fd < 0)
        return false;
    // The open mode passed the umask; an existing file's bits are copied as they are.
    bool ok = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && writeAll(fd, bytes)
        && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(siblingPath.c_str(), target->c_str()) == 0;
    if (!ok)
        ::unlink(siblingPath.c_str());
    return ok;
}

}  // namespace tolvane::ini
