#include "shell/icons/GtkIconCache.h"

#include <QtEndian>

#include <utility>

namespace tolvane::shell {

namespace {

constexpr quint16 kMajorVersion = 1;
constexpr quint64 kWordSize = 4;
constexpr quint32 kEndOfChain = 0xFFFFFFFF;

// GTK's own hash of an icon name, over its bytes read as signed chars.
quint32 iconNameHash(QByteArrayView name)
{
    quint32 hash = 0;
    for (const char byte : name)
        hash = (hash << 5) - hash + static_cast<quint32>(static_cast<qint32>(static_cast<signed char>(byte)));
    return hash;
}

// The index's bytes read as big-endian words and NUL-ended strings, counting
// every byte looked at.
class IndexBytes {
public:
    IndexBytes(QByteArrayView bytes, GtkIconCache::Work& work) : bytes_(bytes), work_(work) {}

    std::optional<quint32> word(quint64 offset)
    {
        if (offset + kWordSize > size())
            return std::nullopt;
        work_.bytesRead += kWordSize;
        return qFromBigEndian<quint32>(bytes_.data() + offset);
    }

    // The string at `offset`; nothing when it runs past the index or past
    // `longest` bytes.
    std::optional<QByteArrayView> string(quint64 offset, qsizetype longest)
    {
        const QByteArrayView window = from(offset, longest + 1);
        const qsizetype end = window.indexOf('\0');
        work_.bytesRead += end < 0 ? window.size() : end + 1;
        if (end < 0)
            return std::nullopt;
        return window.first(end);
    }

    // Whether the string at `offset` is `name`, looking no further than
    // `name` goes; nothing when the index ends first.
    std::optional<bool> stringIs(quint64 offset, QByteArrayView name)
    {
        const QByteArrayView stored = from(offset, name.size() + 1);
        work_.bytesRead += stored.size();
        if (stored.size() <= name.size())
            return std::nullopt;
        return stored.back() == '\0' && stored.first(name.size()) == name;
    }

private:
    quint64 size() const { return static_cast<quint64>(bytes_.size()); }

    // At most `length` bytes from `offset`, fewer where the index ends.
    QByteArrayView from(quint64 offset, qsizetype length) const
    {
        if (offset >= size())
            return {};
        const QByteArrayView rest = bytes_.sliced(static_cast<qsizetype>(offset));
        return rest.first(qMin(length, rest.size()));
    }

    QByteArrayView bytes_;
    GtkIconCache::Work& work_;
};

}  // namespace

GtkIconCache::GtkIconCache(QByteArray bytes, quint32 hashOffset) : bytes_(std::move(bytes)), hashOffset_(hashOffset) {}

std::optional<GtkIconCache> GtkIconCache::read(QByteArray bytes, Work* work)
{
    Work uncounted;
    Work& counted = work ? *work : uncounted;
    IndexBytes header(bytes, counted);
    const std::optional<quint32> version = header.word(0);
    const std::optional<quint32> hashOffset = header.word(kWordSize);
    const std::optional<quint32> listOffset = header.word(2 * kWordSize);
    if (!version || !hashOffset || !listOffset || *version >> 16 != kMajorVersion)
        return std::nullopt;
    GtkIconCache cache(std::move(bytes), *hashOffset);
    IndexBytes index(cache.bytes_, counted);

    const std::optional<quint32> bucketCount = index.word(*hashOffset);
    if (!bucketCount || *bucketCount == 0 || !index.word(*hashOffset + static_cast<quint64>(*bucketCount) * kWordSize))
        return std::nullopt;
    cache.bucketCount_ = *bucketCount;

    const std::optional<quint32> directoryCount = index.word(*listOffset);
    if (!directoryCount || *directoryCount > kMostDirectories)
        return std::nullopt;
    cache.directories_.reserve(*directoryCount);
    for (quint64 place = 1; place <= *directoryCount; ++place) {
        const std::optional<quint32> nameOffset = index.word(*listOffset + place * kWordSize);
        const std::optional<QByteArrayView> name =
            nameOffset ? index.string(*nameOffset, kLongestDirectoryName) : std::nullopt;
        if (!name)
            return std::nullopt;
        cache.directories_.append(*name);
    }
    return cache;
}

bool GtkIconCache::mayHold(QByteArrayView iconName, Work* work) const
{
    Work uncounted;
    IndexBytes index(bytes_, work ? *work : uncounted);
    const quint32 bucket = iconNameHash(iconName) % bucketCount_;
    std::optional<quint32> entry = index.word(hashOffset_ + kWordSize * (static_cast<quint64>(bucket) + 1));
    // An icon's entry: its chain's next entry, its name and its image list.
    for (quint32 visited = 0; entry && *entry != kEndOfChain; ++visited) {
        if (visited == kLongestChain)
            return true;
        const std::optional<quint32> nameOffset = index.word(static_cast<quint64>(*entry) + kWordSize);
        const std::optional<bool> named = nameOffset ? index.stringIs(*nameOffset, iconName) : std::nullopt;
        if (!named || *named)
            return true;
        entry = index.word(*entry);
    }
    return !entry;
}

}  // namespace tolvane::shell
