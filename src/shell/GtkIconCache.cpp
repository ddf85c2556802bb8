/*
 * Parses an in-memory gtk-update-icon-cache index and answers whether an icon name may be listed
 * in it. read checks the header's major version and reads the hash table and directory list
 * offsets. It refuses any count or name that points past the bytes. mayHold hashes the name, picks
 * its bucket and walks that bucket's chain of entries, comparing names. word and string are the
 * only readers of bytes_, and each returns nothing when an offset is out of range.
 */
#include "shell/GtkIconCache.h"

#include <QtEndian>

#include <utility>

namespace tolvane::shell {

namespace {

constexpr quint16 kMajorVersion = 1;
// Bytes 0-1 hold the major version, 4-7 the hash table's offset and 8-11 the directory list's
// offset, all big-endian.
constexpr quint64 kHeaderSize = 12;
constexpr quint64 kWordSize = 4;
// An icon's entry: its chain's next entry, its name and its image list.
constexpr quint64 kEntrySize = 3 * kWordSize;
constexpr quint32 kEndOfChain = 0xFFFFFFFF;

// GTK's own hash of an icon name, over its bytes read as signed chars.
quint32 iconNameHash(QByteArrayView name)
{
    quint32 hash = 0;
    for (const char byte : name)
        hash = (hash << 5) - hash + static_cast<quint32>(static_cast<qint32>(static_cast<signed char>(byte)));
    return hash;
}

}  // namespace

GtkIconCache::GtkIconCache(QByteArray bytes, quint32 hashOffset) : bytes_(std::move(bytes)), hashOffset_(hashOffset) {}

std::optional<GtkIconCache> GtkIconCache::read(QByteArray bytes)
{
    if (static_cast<quint64>(bytes.size()) < kHeaderSize)
        return std::nullopt;
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromBigEndian<quint16>(header) != kMajorVersion)
        return std::nullopt;
    const quint32 hashOffset = qFromBigEndian<quint32>(header + 4);
    const quint32 listOffset = qFromBigEndian<quint32>(header + 8);
    GtkIconCache cache(std::move(bytes), hashOffset);

    const std::optional<quint32> bucketCount = cache.word(hashOffset);
    // The table is a bucket count followed by one word per bucket. Checking the last bucket's word
    // here lets mayHold read any bucket head. A zero count is refused because mayHold divides by
    // it.
    if (!bucketCount || *bucketCount == 0 || !cache.word(hashOffset + static_cast<quint64>(*bucketCount) * kWordSize))
        return std::nullopt;
    cache.bucketCount_ = *bucketCount;

    const std::optional<quint32> directoryCount = cache.word(listOffset);
    if (!directoryCount)
        return std::nullopt;
    // The list is a count word followed by that many name offsets, so the index starts at 1.
    for (quint64 index = 1; index <= *directoryCount; ++index) {
        const std::optional<quint32> nameOffset = cache.word(listOffset + index * kWordSize);
        const std::optional<QByteArrayView> name = nameOffset ? cache.string(*nameOffset) : std::nullopt;
        if (!name)
            return std::nullopt;
        cache.directories_.append(name->toByteArray());
    }
    return cache;
}

bool GtkIconCache::mayHold(QByteArrayView iconName) const
{
    const quint32 bucket = iconNameHash(iconName) % bucketCount_;
    // Bucket b's head entry sits at hashOffset + 4*(b+1), just past the count word.
    std::optional<quint32> entry = word(hashOffset_ + kWordSize * (static_cast<quint64>(bucket) + 1));
    // A chain longer than the index has entries runs in a circle.
    const quint64 longestChain = static_cast<quint64>(bytes_.size()) / kEntrySize;
    for (quint64 step = 0; entry && *entry != kEndOfChain; ++step) {
        const std::optional<quint32> nameOffset = word(static_cast<quint64>(*entry) + kWordSize);
        const std::optional<QByteArrayView> name = nameOffset ? string(*nameOffset) : std::nullopt;
        // An unreadable name or a looping chain cannot rule the icon out, so the answer is true.
        if (!name || step > longestChain)
            return true;
        if (*name == iconName)
            return true;
        entry = word(*entry);
    }
    // Reaching kEndOfChain means the name is absent (false). A next-entry word outside the bytes
    // leaves entry empty, and the answer is true.
    return !entry;
}

std::optional<quint32> GtkIconCache::word(quint64 offset) const
{
    // offset is 64-bit, so adding 4 cannot wrap for offsets built from 32-bit words.
    if (offset + kWordSize > static_cast<quint64>(bytes_.size()))
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes_.constData() + offset);
}

std::optional<QByteArrayView> GtkIconCache::string(quint32 offset) const
{
    if (offset >= static_cast<quint64>(bytes_.size()))
        return std::nullopt;
    const QByteArrayView rest = QByteArrayView(bytes_).sliced(offset);
    // The name runs up to the first NUL. With no NUL before the end of the bytes, the string is
    // refused.
    const qsizetype end = rest.indexOf('\0');
    if (end < 0)
        return std::nullopt;
    return rest.first(end);
}

}  // namespace tolvane::shell
