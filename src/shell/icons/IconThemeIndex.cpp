/*
 * Decides, from the themes' icon-theme.cache indexes, whether the toolkit's theme search could
 * find an icon name. The constructor gathers a GtkIconCache for every folder of the named,
 * inherited and hicolor themes on the search paths. One folder without a current index drops them
 * all, and mayHold then answers true. current() keeps one instance and rebuilds it when QIcon's
 * settings change.
 */
#include "shell/icons/IconThemeIndex.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <utility>

namespace tolvane::shell {

namespace {

const QString kLastResortTheme = QStringLiteral("hicolor");
const QStringList kFallbackSuffixes = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};

// The theme folder's index when it is at least as new as the folder and every
// subfolder it describes (an icon added since makes one of them newer).
std::optional<GtkIconCache> currentIndex(const QString& themeFolder)
{
    QFile file(themeFolder + QStringLiteral("/icon-theme.cache"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime written = QFileInfo(file).lastModified();
    // An index older than the folder may miss files added since, so it cannot rule names out.
    if (written < QFileInfo(themeFolder).lastModified())
        return std::nullopt;
    std::optional<GtkIconCache> index = GtkIconCache::read(file.readAll());
    if (!index)
        return std::nullopt;
    for (const QByteArrayView directory : index->directories()) {
        if (written < QFileInfo(themeFolder + u'/' + QString::fromUtf8(directory)).lastModified())
            return std::nullopt;
    }
    return index;
}

// The Inherits key of the index.theme's [Icon Theme] group, split at commas.
QStringList inheritedThemes(const QString& themeFolder)
{
    QFile file(themeFolder + QStringLiteral("/index.theme"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList themes;
    bool inThemeGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The scan stops at the first header after [Icon Theme], so Inherits in any other group is
        // skipped.
        if (line.startsWith(u'[')) {
            if (inThemeGroup)
                break;
            inThemeGroup = line == u"[Icon Theme]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inThemeGroup || equals < 0 || line.first(equals).trimmed() != u"Inherits")
            continue;
        // Inherits=Adwaita,"gnome" gives Adwaita and gnome; a trailing comma leaves an empty name,
        // which searchedIndexes skips.
        for (const QString& theme : line.sliced(equals + 1).split(u','))
            themes << theme.trimmed().remove(u'"');
    }
    return themes;
}

// Every searched theme folder's index, or nothing where one has none that is
// current.
std::optional<std::vector<GtkIconCache>> searchedIndexes(const IconThemeIndex::Places& places)
{
    std::vector<GtkIconCache> indexes;
    QStringList pending = places.themes;
    pending << kLastResortTheme;
    QStringList seen;
    while (!pending.isEmpty()) {
        const QString theme = pending.takeFirst();
        // seen keeps a theme listed twice, or an inheritance cycle, from being read again.
        if (theme.isEmpty() || seen.contains(theme))
            continue;
        seen << theme;
        for (const QString& searchPath : places.searchPaths) {
            const QString folder = searchPath + u'/' + theme;
            if (!QFileInfo(folder).isDir())
                continue;
            std::optional<GtkIconCache> index = currentIndex(folder);
            // The other indexes cannot answer for icons that only this folder may hold.
            if (!index)
                return std::nullopt;
            indexes.push_back(std::move(*index));
            pending << inheritedThemes(folder);
        }
    }
    return indexes;
}

}  // namespace

// indexes_ is built from places_, which is declared before it, not from the moved-from parameter.
IconThemeIndex::IconThemeIndex(Places places) : places_(std::move(places)), indexes_(searchedIndexes(places_)) {}

const IconThemeIndex& IconThemeIndex::current()
{
    const Places places{
        QIcon::themeSearchPaths(), {QIcon::themeName(), QIcon::fallbackThemeName()}, QIcon::fallbackSearchPaths()};
    static std::optional<IconThemeIndex> index;
    if (!index || index->places_ != places)
        index.emplace(places);
    return *index;
}

bool IconThemeIndex::mayHold(const QString& iconName) const
{
    // With no complete set of indexes, nothing can be ruled out.
    if (!indexes_)
        return true;
    // The name is cut at its last dash each round: text-x-python, then text-x, then text. A name
    // with no dash cuts to empty, which ends the loop.
    for (QString name = iconName; !name.isEmpty(); name.truncate(qMax<qsizetype>(name.lastIndexOf(u'-'), 0))) {
        const QByteArray encoded = name.toUtf8();
        for (const GtkIconCache& index : *indexes_) {
            if (index.mayHold(encoded))
                return true;
        }
        for (const QString& folder : places_.fallbackPaths) {
            for (const QString& suffix : kFallbackSuffixes) {
                if (QFileInfo::exists(folder + u'/' + name + suffix))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace tolvane::shell
