#include "ini/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

std::string baseNameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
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
    const std::string base = baseNameOf(target);
    siblingPath =
        directory + "/." + base + '.' + std::to_string(::getpid()) + '.' + std::to_string(::gettid()) + ".tmp";
    ::unlink(siblingPath.c_str());
    return ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// The process id in the name of a sibling file of base
// (".<base>.<pid>.<tid>.tmp"); nothing for any other name.
std::optional<pid_t> siblingWriter(std::string_view name, const std::string& base)
{
    const std::string prefix = '.' + base + '.';
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view ids = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dot = ids.find('.');
    const auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos || !allDigits(ids.substr(0, dot)) || !allDigits(ids.substr(dot + 1)))
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(ids.data(), ids.data() + dot, pid);
    if (error != std::errc())
        return std::nullopt;
    return pid;
}

// A process that lives but belongs to another user answers EPERM: it runs.
bool processIsGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeStaleSiblings(const std::string& target)
{
    DIR* directory = ::opendir(directoryOf(target).c_str());
    if (directory == nullptr)
        return;
    const std::string base = baseNameOf(target);
    while (const dirent* entry = ::readdir(directory)) {
        const auto writer = siblingWriter(entry->d_name, base);
        // One that cannot be removed now is tried again by the next write.
        if (writer && processIsGone(*writer))
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

}  // namespace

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
    removeStaleSiblings(*target);

    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    std::string siblingPath;
    const int fd = createSibling(*target, 0666, siblingPath);
    if (fd < 0)
        return false;
    // The open mode passed the umask; an existing file's bits are copied as they are.
    bool ok = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(siblingPath.c_str(), target->c_str()) == 0;
    if (!ok)
        ::unlink(siblingPath.c_str());
    return ok;
}

}  // namespace tolvane::ini
