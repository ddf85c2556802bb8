#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tolvane::ini {

// How long a write waits for another writer of the same file before it is
// refused.
inline constexpr std::chrono::milliseconds kWriteLockWait{3000};

// The exclusive right to rewrite one file, across processes and threads: an
// advisory flock() on the file itself, which readers never take. A rewrite
// replaces the file by renaming a new one over it, so a lock holds only while
// the inode it was taken on is still the file: acquire() checks that the name
// still leads to the inode it locked and starts over on the new file when a
// writer got in first. A missing file is created empty so that there is an
// inode to lock; the lock removes it again when no write replaced it.
//
// Holding the lock on the file itself leaves nothing behind when a writer is
// killed: the kernel drops the lock with the process. flock() locks belong to
// the open file, so threads of one process exclude each other as processes do.
// On NFS, Linux passes flock() to the server as a whole-file lock, so writers
// on all clients exclude each other where the server keeps locks (a mount
// with "nolock" or "local_lock" keeps them on the one client); the check of
// the name relies on the client's view of the directory, which NFS may hold
// back for a moment.
class WriteLock {
public:
    // Locks the file at path, which must not be a symbolic link. Nothing when
    // the file cannot be opened for writing or another writer holds it longer
    // than wait. While it waits, the caller sleeps until the file's directory
    // changes (inotify), looking again at least every few milliseconds.
    static std::optional<WriteLock> acquire(const std::string& path, std::chrono::milliseconds wait = kWriteLockWait);

    WriteLock(WriteLock&& other) noexcept;
    WriteLock& operator=(WriteLock&&) = delete;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock();

private:
    WriteLock(std::string path, int fd, bool created);

    std::string path_;
    int fd_;
    bool created_;  // the lock created the file, empty
};

}  // namespace tolvane::ini
