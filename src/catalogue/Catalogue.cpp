/*
 * Maps the panel's catalogue operations onto one INI file: each call forwards to the engine handle
 * file_, which reads or rewrites the file at that moment. Several of the changing calls log at
 * info level under lcCatalogue, which stays silent unless that level is enabled.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/CatalogueNames.h"
#include "catalogue/Log.h"
#include "catalogue/PathNames.h"

#include <utility>

namespace tolvane::catalogue {

Catalogue::Catalogue(QString fileName) : file_(std::move(fileName)) {}

QStringList Catalogue::categories() const
{
    QStringList names;
    file_.ReadSections(names);
    return names;
}

QStringList Catalogue::items(const QString& category) const
{
    QStringList names;
    file_.ReadSection(category, names);
    return names;
}

QStringList Catalogue::shownItems(const QStringList& items)
{
    // mid returns every item when there are fewer than eight, and an empty list for an empty
    // category.
    return items.mid(0, kMaxShownItems);
}

QString Catalogue::target(const QString& category, const QString& item) const
{
    return file_.ReadString(category, item, QString());
}

void Catalogue::addDroppedPaths(const QString& category, const QStringList& paths)
{
    QList<QPair<QString, QString>> entries;
    entries.reserve(paths.size());
    for (const QString& dropped : paths) {
        // The path is cut before its name is taken, so a path longer than 1024 units is named
        // after the last '/' within its first 1024 units; a 1030-unit path ending in "/x.txt"
        // loses that whole part and is named after what stands before the cut.
        const QString path = dropped.left(kMaxDroppedPathLength);
        entries.append({storableItemName(itemNameForPath(path)), path});
    }
    file_.WriteStrings(category, entries);
    qCInfo(lcCatalogue) << "added" << entries.size() << "dropped paths to category" << category;
}

void Catalogue::addItem(const QString& category, const QString& name, const QString& target)
{
    file_.WriteString(category, name, target);
}

ini::ReplaceOutcome Catalogue::replaceItem(const QString& category, const QString& item, const QString& name,
                                           const QString& target)
{
    const ini::ReplaceOutcome outcome = file_.ReplaceKey(category, item, name, target);
    // Only a replacement is logged; any other outcome is returned as the engine gave it.
    if (outcome == ini::ReplaceOutcome::Replaced)
        qCInfo(lcCatalogue) << "replaced item" << item << "of category" << category << "by" << name;
    return outcome;
}

void Catalogue::removeItem(const QString& category, const QString& name)
{
    file_.DeleteKey(category, name);
}

void Catalogue::removeCategory(const QString& category)
{
    file_.EraseSection(category);
    qCInfo(lcCatalogue) << "removed category" << category;
}

bool Catalogue::moveItem(const QString& category, const QString& item, int toIndex)
{
    const bool moved = file_.MoveKey(category, item, toIndex);
    if (moved)
        qCInfo(lcCatalogue) << "moved item" << item << "of category" << category << "to place" << toIndex;
    return moved;
}

bool Catalogue::moveCategory(const QString& category, int toIndex)
{
    const bool moved = file_.MoveSection(category, toIndex);
    if (moved)
        qCInfo(lcCatalogue) << "moved category" << category << "to place" << toIndex;
    return moved;
}

}  // namespace tolvane::catalogue
