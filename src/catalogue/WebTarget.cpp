/*
 * Decides from the target text alone whether a launch item shows the browser icon, comparing fixed
 * upper-case prefixes and suffixes after raising only a to z.
 */
#include "catalogue/WebTarget.h"

#include <array>

namespace tolvane::catalogue {

namespace {

char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

bool equalsAsciiCaseless(QStringView text, QStringView upperPattern)
{
    // Unequal lengths fail first; left and right give the whole text when it is shorter than the
    // pattern, which this check then rejects.
    if (text.size() != upperPattern.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (asciiUpper(text[i].unicode()) != upperPattern[i].unicode())
            return false;
    return true;
}

}  // namespace

bool isWebTarget(const QString& target)
{
    const QStringView text(target);
    const auto starts = [&](QStringView pattern) { return equalsAsciiCaseless(text.left(pattern.size()), pattern); };
    const auto ends = [&](QStringView pattern) { return equalsAsciiCaseless(text.right(pattern.size()), pattern); };
    constexpr std::array<QStringView, 4> endings{u".COM", u".NET", u".ORG", u".CN"};
    if (starts(u"HTTP:") || starts(u"WWW."))
        return true;
    for (QStringView ending : endings)
        if (ends(ending))
            return true;
    return false;
}

}  // namespace tolvane::catalogue
