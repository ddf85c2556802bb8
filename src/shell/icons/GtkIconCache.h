#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace tolvane::shell {

// The index that gtk-update-icon-cache writes into an icon theme's folder
// (icon-theme.cache, format version 1.0): which icon names the theme's
// folders hold, answered by one hash look-up instead of a look into every
// folder.
//
// Anything that can write into an icon theme folder can plant such an index,
// so the reader's work is bounded by what it answers, never by what the index
// claims: a name is compared only as far as the asked name goes, folder names
// stay where they are in the index, and counts and lengths past what the tool
// ever writes make the index count as damaged.
class GtkIconCache {
public:
    // Bounds far past what the tool writes: for a theme of tens of thousands
    // of icons its hash chains hold about ten each, and a theme lists a few
    // hundred folders at most, each a short path.
    static constexpr quint32 kMostDirectories = 4096;
    static constexpr qsizetype kLongestDirectoryName = 4096;
    static constexpr quint32 kLongestChain = 1024;

    // Bytes of the index a reading or a look-up looked at, added to by each.
    struct Work {
        quint64 bytesRead = 0;
    };

    // Nothing when the bytes are not such an index, its header or folder list
    // point outside it, or the folder list is longer, or one of its names
    // longer, than the bounds above.
    static std::optional<GtkIconCache> read(QByteArray bytes, Work* work = nullptr);

    // The theme's folders the index describes, relative to the theme's
    // folder; views into the index's bytes.
    const QList<QByteArrayView>& directories() const { return directories_; }

    // Whether the index names an icon of this name in any of its folders. An
    // index damaged where the look-up leads, or whose chain there runs past
    // kLongestChain, answers true: it cannot rule the icon out.
    bool mayHold(QByteArrayView iconName, Work* work = nullptr) const;

private:
    GtkIconCache(QByteArray bytes, quint32 hashOffset);

    QByteArray bytes_;
    QList<QByteArrayView> directories_;
    quint32 hashOffset_;
    quint32 bucketCount_ = 0;
};

}  // namespace tolvane::shell
