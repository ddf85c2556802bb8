// The icon theme index reader on arbitrary bytes: it reads nothing outside
// them and answers every look-up, also where the index's chains run in a
// circle or point anywhere.

#include "shell/GtkIconCache.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tolvane::shell::GtkIconCache;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<GtkIconCache> cache = GtkIconCache::read(bytes);
    if (!cache)
        return 0;
    for (const char* name : {"", "a", "text-plain", "folder", "application-x-executable"})
        (void)cache->mayHold(name);
    for (const QByteArray& directory : cache->directories())
        (void)cache->mayHold(directory);
    return 0;
}
