#include "ini/WriteLock.h"

#include "ini/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::ini {

namespace {

using Clock = std::chrono::steady_clock;

// The longest sleep between two attempts: where no change is reported (a
// network file system, no inotify), waiting writers still look this often.
constexpr auto kLongestSleep = std::chrono::milliseconds(20);

// Opens the file for writing, creating it empty when it is missing; -1 when
// it cannot be had. created tells whether this call made it.
int openOrCreate(const std::string& path, bool& created)
{
    // Another writer may create or remove the file between the two opens;
    // a few rounds settle that.
    for (int round = 0; round < 8; ++round) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made >= 0 || errno != EEXIST) {
            created = made >= 0;
            return made;
        }
    }
    return -1;
}

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the name still leads to the open file, which is then the file.
bool nameLeadsTo(const std::string& path, int fd)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// Reports changes in the file's directory that may end another writer's
// hold: a file renamed into it, removed, or closed after writing. Any such
// change wakes the waiter, which then simply tries again.
class DirectoryChanges {
public:
    explicit DirectoryChanges(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const auto slash = path.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        if (fd_.get() >= 0
            && ::inotify_add_watch(fd_.get(), directory.c_str(), IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE) < 0) {
            ::close(fd_.release());
        }
    }

    // Sleeps until a change, kLongestSleep or the deadline, whichever comes first.
    void wait(Clock::time_point deadline)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const auto sleep = std::clamp(left, std::chrono::milliseconds(0), kLongestSleep);
        pollfd changes{fd_.get(), POLLIN, 0};
        // poll() without a descriptor to watch (-1 is skipped) just sleeps.
        if (::poll(&changes, 1, static_cast<int>(sleep.count())) > 0)
            drain();
    }

private:
    void drain()
    {
        alignas(inotify_event) char events[4096];
        while (::read(fd_.get(), events, sizeof events) > 0) {
        }
    }

    FileDescriptor fd_;
};

}  // namespace

std::optional<WriteLock> WriteLock::acquire(const std::string& path, std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    std::optional<DirectoryChanges> changes;
    for (;;) {
        bool created = false;
        FileDescriptor file(openOrCreate(path, created));
        if (file.get() < 0 || !isRegularFile(file.get()))
            return std::nullopt;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            if (nameLeadsTo(path, file.get()))
                return WriteLock(path, file.release(), created);
            // A writer replaced or removed the file meanwhile: lock the one there now.
            if (Clock::now() >= deadline)
                return std::nullopt;
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return std::nullopt;
        if (!changes) {
            // Watching starts before the next attempt, so that a release
            // between this attempt and the wait is not slept through.
            changes.emplace(path);
            continue;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        changes->wait(deadline);
    }
}

WriteLock::WriteLock(std::string path, int fd, bool created) : path_(std::move(path)), fd_(fd), created_(created) {}

WriteLock::WriteLock(WriteLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), created_(other.created_)
{}

WriteLock::~WriteLock()
{
    if (fd_ < 0)
        return;
    struct stat st {};
    // Still the empty file the lock made: no write replaced it, so the file
    // goes again, as if the lock had never been taken.
    if (created_ && ::fstat(fd_, &st) == 0 && st.st_size == 0 && nameLeadsTo(path_, fd_))
        ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace tolvane::ini
