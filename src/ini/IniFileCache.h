#pragma once

#include "ini/IniDocument.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvane::ini {

// Identity and state of a file as stat() gives it. Any change made to the
// file, in place or by renaming another file over it, changes one of these.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

enum class FileState { Missing, Unreadable, Present };

struct LoadedFile {
    FileState state = FileState::Missing;
    std::shared_ptr<const IniDocument> document;  // set when Present
};

// Parsed copies of the last few files read, so that reading every value of
// a large file costs one parse instead of one per value. Every load checks
// the file with stat(); any difference from the copy's stamp re-reads it.
//
// File times advance in steps (a kernel tick, more on some file systems),
// so a change made within the step of the previous one can leave the stamp
// as it was. A copy is therefore kept only when the file's last change
// (ctime) lies at least settleTime before the read began; a fresher file is
// parsed at every load until it has settled. Thread-safe.
class IniFileCache {
public:
    explicit IniFileCache(std::chrono::nanoseconds settleTime, std::size_t capacity = 4);

    // The file's document, from the copy when it is still valid.
    LoadedFile load(const std::string& path);
    // The file's document read from disk now, whatever copy is kept: the
    // base of a write, which must not rest on the stamp check when another
    // process has just replaced the file.
    LoadedFile loadFromDisk(const std::string& path);
    // Drops the copy of a file the caller has just rewritten.
    void forget(const std::string& path);

    // The cache that TIniFile uses.
    static IniFileCache& shared();

private:
    struct Copy {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const IniDocument> document;
    };

    const std::chrono::nanoseconds settleTime_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::vector<Copy> copies_;  // most recently stored last
};

}  // namespace tolvane::ini
