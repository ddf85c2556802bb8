#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Names in the catalogue. The INI format cannot hold every name: an item
// name (a key) may not hold '=' nor start with '[' or ';', a category name
// (a section) may not hold ']'. Names are judged as the engine stores them,
// without spaces and tabs at both ends. Pure functions.
namespace tolvane::catalogue {

// Why a name cannot be stored: the character that is refused, anywhere in
// the name or only as its first character.
struct NameProblem {
    QChar character;
    bool atStart = false;

    friend bool operator==(const NameProblem&, const NameProblem&) = default;
};

// Whether a name is empty as the file stores it: nothing but spaces, tabs and
// line breaks.
bool isBlankName(const QString& name);

std::optional<NameProblem> itemNameProblem(const QString& name);

// Whether two names name the same item or category: the file compares them
// without regard to letter case, as the engine stores them.
bool isSameName(const QString& a, const QString& b);
std::optional<NameProblem> categoryNameProblem(const QString& name);

// A name from outside (a dropped file's name) made storable, always the same
// way: '=' becomes the full-width '＝' (U+FF1D) wherever it stands, a leading
// '[' becomes '［' (U+FF3B) and a leading ';' becomes '；' (U+FF1B). Spaces and
// tabs at both ends go, as the engine would drop them anyway.
QString storableItemName(const QString& name);

}  // namespace tolvane::catalogue
