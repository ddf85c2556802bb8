/*
 * Loads INI files into IniDocuments and keeps a few parsed copies by path, each with the stat
 * stamp taken after its read. load() stats the path and returns the copy when the stamps match, or
 * else calls loadFromDisk(). That method opens and fstats the file, reads it, and fstats it again.
 * It stores a copy only when both stamps agree and the change time is settleTime older than the
 * read's start. The mutex guards only the list of copies; disk reads and parsing run outside it.
 */
#include "ini/IniFileCache.h"

#include "ini/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::ini {

namespace {

long long nanoseconds(const timespec& t)
{
    // For example, 2 s and 5 ns give 2'000'000'005.
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

FileStamp stampOf(const struct stat& st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

long long wallClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

FileState stateForError(int error)
{
    // A missing file or a missing directory on the way counts as Missing, which writes treat as an
    // empty file. Any other error, such as EACCES, counts as Unreadable, which refuses writes.
    return (error == ENOENT || error == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
}

// Reads the whole file; false on a read error.
bool readAll(int fd, QByteArray& bytes, qsizetype sizeHint)
{
    // The size from fstat is only a hint: reading goes on until read() returns 0, so bytes added
    // after fstat are still read. EINTR is retried.
    bytes.reserve(sizeHint);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(buffer, n);
    }
}

}  // namespace

IniFileCache::IniFileCache(std::chrono::nanoseconds settleTime, std::size_t capacity)
    : settleTime_(settleTime), capacity_(capacity)
{}

IniFileCache& IniFileCache::shared()
{
    // One second of settling, and the default capacity of four copies.
    static IniFileCache cache(std::chrono::seconds(1));
    return cache;
}

LoadedFile IniFileCache::load(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {stateForError(errno), nullptr};
    {
        std::lock_guard lock(mutex_);
        const auto copy = std::find_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.path == path; });
        // A stale copy is not dropped here; loadFromDisk replaces it only if the new read
        // qualifies for storing.
        if (copy != copies_.end() && copy->stamp == stampOf(st))
            return {FileState::Present, copy->document};
    }
    return loadFromDisk(path);
}

LoadedFile IniFileCache::loadFromDisk(const std::string& path)
{
    // Taken before open(), so any change whose ctime falls within settleTime of the read's start
    // keeps the result from being stored.
    const long long readStartNs = wallClockNs();
    // O_NONBLOCK: a FIFO put in the file's place must not hang the caller.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return {stateForError(errno), nullptr};
    struct stat before {};
    // Anything but a regular file, such as a directory or a FIFO, is Unreadable.
    if (::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode))
        return {FileState::Unreadable, nullptr};
    QByteArray bytes;
    struct stat after {};
    if (!readAll(fd.get(), bytes, before.st_size) || ::fstat(fd.get(), &after) != 0)
        return {FileState::Unreadable, nullptr};

    auto document = std::make_shared<IniDocument>(bytes);
    const FileStamp stamp = stampOf(after);
    const bool unchangedWhileRead = stampOf(before) == stamp;
    // With a 1 s settle time, a ctime of 10.0 s and a read started at 10.5 s, 11.0 > 10.5, so
    // nothing is stored, but the caller still gets the fresh document.
    const bool settled = stamp.ctimeNs + settleTime_.count() <= readStartNs;
    if (unchangedWhileRead && settled) {
        // The index is built only for stored copies, the ones read many times.
        document->buildIndex();
        std::lock_guard lock(mutex_);
        std::erase_if(copies_, [&](const Copy& c) { return c.path == path; });
        // Eviction removes from the front, the oldest stored copy, until there is room for one
        // more.
        while (!copies_.empty() && copies_.size() >= capacity_)
            copies_.erase(copies_.begin());
        copies_.push_back({path, stamp, document});
    }
    return {FileState::Present, document};
}

void IniFileCache::forget(const std::string& path)
{
    std::lock_guard lock(mutex_);
    std::erase_if(copies_, [&](const Copy& c) { return c.path == path; });
}

}  // namespace tolvane::ini
