/*
 * Finds desktop entries on disk and lists those a launcher should offer. applicationDirectories
 * gives the search roots from XDG base-directory variables, and localeKeys turns a locale into
 * Name[...] lookup keys. installedApplications walks each root, reads each entry with
 * readDesktopEntry, filters it and picks its localised name. It then sorts the result by name.
 */
#include "shell/launching/InstalledApplications.h"

#include "shell/launching/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <algorithm>

namespace tolvane::shell {

namespace {

QString environmentPath(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty variable counts as unset, so the default applies.
    return value.isEmpty() ? fallback : value;
}

QString localizedName(const DesktopEntry& entry, const QStringList& keys)
{
    for (const QString& key : keys) {
        // The first key with a non-empty name wins; failing all, the plain Name is used.
        QString name = entry.localizedNames.value(key);
        if (!name.isEmpty())
            return name;
    }
    return entry.name;
}

}  // namespace

QStringList applicationDirectories()
{
    QStringList directories{environmentPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))
                            + QStringLiteral("/applications")};
    const QString dataDirs = environmentPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& directory : dataDirs.split(u':', Qt::SkipEmptyParts))
        directories << directory + QStringLiteral("/applications");
    return directories;
}

QStringList localeKeys(const QString& locale)
{
    // Example: "sr_RS.UTF-8@latin" gives modifier "latin", langCountry "sr_RS" (the encoding cut
    // at '.') and lang "sr". The keys are sr_RS@latin, sr_RS, sr@latin and sr. "C.UTF-8" gives no
    // keys.
    const qsizetype at = locale.indexOf(u'@');
    const QString modifier = at >= 0 ? locale.mid(at + 1) : QString();
    const QString langCountry = locale.left(at >= 0 ? at : locale.size()).section(u'.', 0, 0);
    const QString lang = langCountry.section(u'_', 0, 0);
    QStringList keys;
    if (!modifier.isEmpty() && langCountry != lang)
        keys << langCountry + u'@' + modifier;
    if (langCountry != lang)
        keys << langCountry;
    if (!modifier.isEmpty())
        keys << lang + u'@' + modifier;
    if (!lang.isEmpty() && lang != u"C" && lang != u"POSIX")
        keys << lang;
    return keys;
}

QList<InstalledApplication> installedApplications(const QStringList& directories, const QStringList& localeKeys,
                                                  const QStringList& currentDesktops)
{
    QList<InstalledApplication> applications;
    QSet<QString> seenIds;
    for (const QString& directory : directories) {
        const QDir root(directory);
        QStringList files;
        QDirIterator it(directory, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The order of a directory listing is the file system's: sorted, the
        // first of one ID is always the same file.
        files.sort();
        for (const QString& file : std::as_const(files)) {
            // Example: "kde/foo.desktop" under a root gives the id "kde-foo.desktop", ending
            // included.
            const QString id = root.relativeFilePath(file).replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            // The id is recorded before the entry is read, so an unreadable or hidden entry still
            // masks entries of that id in later directories.
            seenIds.insert(id);
            const std::optional<DesktopEntry> entry = readDesktopEntry(file);
            if (!entry || entry->noDisplay || entry->hidden || entry->name.isEmpty()
                || launchArguments(*entry).isEmpty() || !shownIn(*entry, currentDesktops) || !tryExecInstalled(*entry))
                continue;
            applications.append({localizedName(*entry, localeKeys), file});
        }
    }
    // std::sort is not stable, so applications of equal names may come in any order.
    std::sort(applications.begin(), applications.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
    return applications;
}

}  // namespace tolvane::shell
