#pragma once

#include "ini/IniFile.h"

#include <QString>
#include <QStringList>

namespace tolvane::catalogue {

// What replaceItem did: the file's own answer, nothing written unless
// Replaced.
using ReplaceOutcome = ini::ReplaceOutcome;

// The launcher's catalogue, config.ini: one section per category (a tab of
// the panel, captioned with the section's name), one name=target entry per
// launch item, in display order. It keeps no copy of the file: every call
// reads or rewrites it, so a hand edit counts at the next call. Writes raise
// ini::EIniFileException as the INI engine does.
class Catalogue {
public:
    // A category shows this many of its items; the file keeps the rest.
    static constexpr int kMaxShownItems = 8;
    // A dropped path is stored cut to this many UTF-16 code units.
    static constexpr int kMaxDroppedPathLength = 1024;

    explicit Catalogue(QString fileName);

    const QString& fileName() const { return file_.FileName(); }

    QStringList categories() const;
    QStringList items(const QString& category) const;
    // The items of a category that get a launch button: the first eight.
    static QStringList shownItems(const QStringList& items);
    // An item's target, empty when the category has no such item.
    QString target(const QString& category, const QString& item) const;

    // Adds one item per dropped path, named after its file-name part made
    // storable (CatalogueNames.h), with the path (cut to
    // kMaxDroppedPathLength) as its target. An existing item of that name
    // takes the new target and keeps its place; of two paths with one name
    // the later wins. One write: all paths or none.
    void addDroppedPaths(const QString& category, const QStringList& paths);

    void addItem(const QString& category, const QString& name, const QString& target);
    // Gives an item a new name and target in its place; no other item
    // changes, and a name another item of the category holds is refused.
    ReplaceOutcome replaceItem(const QString& category, const QString& item, const QString& name,
                               const QString& target);
    // Removing what is not there changes nothing; a refused write is passed
    // over in silence, as deleting an item always ends in a restart.
    void removeItem(const QString& category, const QString& name);
    void removeCategory(const QString& category);

    // Moves an item within its category, or a category among the others, to
    // place toIndex (from 0) of the listing, in one rewrite that keeps every
    // other byte. False, with nothing written, when it already stands there
    // or is missing.
    bool moveItem(const QString& category, const QString& item, int toIndex);
    bool moveCategory(const QString& category, int toIndex);

private:
    ini::TIniFile file_;
};

}  // namespace tolvane::catalogue
