#pragma once

#include "shell/icons/GtkIconCache.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvane::shell {

// What the icon themes' own indexes (icon-theme.cache) say about an icon name
// before the toolkit searches the themes for it. The toolkit's search reads
// the index.theme of every theme it passes through, and hicolor's, at the end
// of every chain, alone costs about as much as the rest of the panel's
// start-up. Most themes lack most content types' own icon names, so asking
// for one would nearly always go that far.
class IconThemeIndex {
public:
    // Where the toolkit looks: the themes named, the themes they inherit
    // (Inherits in their index.theme) and hicolor, each in every folder of
    // `searchPaths` that holds one; then `fallbackPaths`, which hold unthemed
    // icons as files named after them.
    struct Places {
        QStringList searchPaths;
        QStringList themes;
        QStringList fallbackPaths;
        bool operator==(const Places&) const = default;
    };

    explicit IconThemeIndex(Places places);

    // The index of QIcon's theme settings as they stand; made anew when they
    // have changed since the last call. For the user-interface thread only.
    static const IconThemeIndex& current();

    // False only where the toolkit's search would find nothing: every folder
    // of the searched themes has an index at least as new as the folder and
    // each subfolder it lists, naming neither the icon nor a form of its name
    // cut short at a dash (the search tries those too), and no fallback folder
    // holds a file of such a name.
    bool mayHold(const QString& iconName) const;

private:
    Places places_;
    std::optional<std::vector<GtkIconCache>> indexes_;  // nothing: a folder has no current index
};

}  // namespace tolvane::shell
