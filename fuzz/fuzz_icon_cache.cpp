// The icon theme index reader on arbitrary bytes: it reads nothing outside
// them and answers every look-up, also where the index's chains run in a
// circle or point anywhere; and it looks at no more of the index than its
// bounds allow, however the index's entries share one long name.

#include "shell/icons/GtkIconCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tolvane::shell::GtkIconCache;

// The header's three words, the hash table's size and last bucket, and the
// folder list's count and at most kMostDirectories names of at most
// kLongestDirectoryName bytes.
constexpr quint64 kMostBytesRead =
    6 * 4 + quint64{GtkIconCache::kMostDirectories} * (4 + GtkIconCache::kLongestDirectoryName + 1);

// The bucket, then per entry of the chain its name and next entry, the name
// compared as far as the asked name goes.
quint64 mostBytesLookedUp(QByteArrayView name)
{
    return 4 + quint64{GtkIconCache::kLongestChain} * (2 * 4 + static_cast<quint64>(name.size()) + 1);
}

void lookUp(const GtkIconCache& cache, QByteArrayView name)
{
    GtkIconCache::Work work;
    (void)cache.mayHold(name, &work);
    if (work.bytesRead > mostBytesLookedUp(name))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    GtkIconCache::Work reading;
    const std::optional<GtkIconCache> cache = GtkIconCache::read(bytes, &reading);
    if (reading.bytesRead > kMostBytesRead)
        std::abort();
    if (!cache)
        return 0;
    for (const char* name : {"", "a", "text-plain", "folder", "application-x-executable"})
        lookUp(*cache, name);
    // A few of the index's own names, which a crafted index may share with
    // its icons.
    for (const QByteArrayView directory : cache->directories().first(qMin(cache->directories().size(), 8)))
        lookUp(*cache, directory);
    return 0;
}
