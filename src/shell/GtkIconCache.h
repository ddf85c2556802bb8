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
class GtkIconCache {
public:
    // Nothing when the bytes are not such an index or its header or folder
    // list point outside it.
    static std::optional<GtkIconCache> read(QByteArray bytes);

    // The theme's folders the index describes, relative to the theme's folder.
    const QList<QByteArray>& directories() const { return directories_; }

    // Whether the index names an icon of this name in any of its folders. An
    // index damaged where the look-up leads answers true: it cannot rule the
    // icon out.
    bool mayHold(QByteArrayView iconName) const;

private:
    GtkIconCache(QByteArray bytes, quint32 hashOffset);

    std::optional<quint32> word(quint64 offset) const;
    std::optional<QByteArrayView> string(quint32 offset) const;

    QByteArray bytes_;
    QList<QByteArray> directories_;
    quint32 hashOffset_;
    quint32 bucketCount_ = 0;
};

}  // namespace tolvane::shell
