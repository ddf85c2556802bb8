/*
 * Checks and adjusts catalogue names against the INI syntax, each function first normalizing the
 * name as ini::normalizedName stores it, so whitespace around a name never decides a result.
 */
#include "catalogue/CatalogueNames.h"

#include "ini/IniText.h"

namespace tolvane::catalogue {

namespace {

constexpr QChar kEquals = u'=';
constexpr QChar kOpenBracket = u'[';
constexpr QChar kSemicolon = u';';
constexpr QChar kCloseBracket = u']';

constexpr QChar kFullWidthEquals = u'\uFF1D';
constexpr QChar kFullWidthOpenBracket = u'\uFF3B';
constexpr QChar kFullWidthSemicolon = u'\uFF1B';

}  // namespace

bool isBlankName(const QString& name)
{
    return ini::normalizedName(name).isEmpty();
}

std::optional<NameProblem> itemNameProblem(const QString& name)
{
    const QString stored = ini::normalizedName(name);
    // The leading checks come first, so "[a=b" reports '[' at the start rather than the '='
    // inside.
    if (stored.startsWith(kOpenBracket))
        return NameProblem{kOpenBracket, true};
    if (stored.startsWith(kSemicolon))
        return NameProblem{kSemicolon, true};
    if (stored.contains(kEquals))
        return NameProblem{kEquals, false};
    return std::nullopt;
}

std::optional<NameProblem> categoryNameProblem(const QString& name)
{
    if (ini::normalizedName(name).contains(kCloseBracket))
        return NameProblem{kCloseBracket, false};
    return std::nullopt;
}

QString storableItemName(const QString& name)
{
    QString stored = ini::normalizedName(name);
    // Every '=' is swapped before the first character is looked at, so "[a=b" becomes "［a＝b" and
    // "=x" becomes "＝x" with no further change.
    stored.replace(kEquals, kFullWidthEquals);
    if (stored.startsWith(kOpenBracket))
        stored[0] = kFullWidthOpenBracket;
    else if (stored.startsWith(kSemicolon))
        stored[0] = kFullWidthSemicolon;
    return stored;
}

bool isSameName(const QString& a, const QString& b)
{
    // Both sides go through the same normalization and folding, so "Tab " and "tab" compare equal.
    return ini::foldedName(ini::normalizedName(a)) == ini::foldedName(ini::normalizedName(b));
}

}  // namespace tolvane::catalogue
