/*
 * Text rules shared by the INI code. Names are normalized by turning CR and LF into spaces and
 * trimming spaces and tabs, and they are case-folded for comparison. Names are checked against the
 * characters the line format would misread. Values are cut to kMaxValueLength without splitting a
 * surrogate pair. Integers are parsed in the profile style, decimal or 0x hexadecimal.
 */
#include "ini/IniText.h"

#include <cstdint>

namespace tolvane::ini {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString lineBreaksAsSpaces(QString text)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QStringView trimmedBlanks(QStringView text)
{
    // Returns a view into text, so the caller must copy it before text goes away; normalizedName
    // does so with toString() within one expression.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

int hexDigitValue(QChar c)
{
    // Only ASCII digits and letters count; anything else gives -1, which every base rejects.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Accumulates digits of the given base; nothing when a character is not a
// digit or the magnitude passes limit.
std::optional<std::int64_t> magnitude(QStringView digits, int base, std::int64_t limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit: the value stays at or below limit, which is at most 2^31,
        // before the next multiply, so the int64 never overflows.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

}  // namespace

QString normalizedName(const QString& name)
{
    return trimmedBlanks(lineBreaksAsSpaces(name)).toString();
}

QString foldedName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A surrogate pair is folded as one code point; a lone surrogate is folded as a single
        // unit.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, name[i + 1]);
            ++i;
            const char32_t f = QChar::toCaseFolded(cp);
            folded.append(QChar::highSurrogate(f));
            folded.append(QChar::lowSurrogate(f));
        } else {
            folded.append(c.toCaseFolded());
        }
    }
    return folded;
}

bool isStorableKey(QStringView normalizedKey)
{
    // A key with '=' would split at the wrong place on reading, and a key starting with '[' or ';'
    // would read as a header or a comment.
    if (normalizedKey.contains(u'='))
        return false;
    return !normalizedKey.startsWith(u'[') && !normalizedKey.startsWith(u';');
}

bool isStorableSection(QStringView normalizedSection)
{
    // A ']' would end the name early, since reading takes the name up to the first ']'.
    return !normalizedSection.contains(u']');
}

QString storableValue(const QString& value)
{
    return lineBreaksAsSpaces(value);
}

QString cutToMaxValueLength(QString text)
{
    if (text.size() > kMaxValueLength) {
        text.truncate(kMaxValueLength);
        // Drops a high surrogate whose low half was cut off, so a pair straddling the limit leaves
        // kMaxValueLength - 1 units.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

std::optional<int> parseProfileInteger(QStringView text)
{
    constexpr std::int64_t kMax = 2147483647;
    // The hex form takes no sign and no surrounding blanks: "0x7FFFFFFF" is the largest accepted,
    // and "0x80000000" gives nothing. A plain "0x" falls through to decimal and fails on 'x'.
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const auto value = magnitude(text.sliced(2), 16, kMax);
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    }
    const bool negative = text.startsWith(u'-');
    // The negative limit is one higher, so "-2147483648" accumulates 2147483648 and negates to
    // INT_MIN. Neither "+5" nor " 5" is accepted.
    const auto value = magnitude(negative ? text.sliced(1) : text, 10, negative ? kMax + 1 : kMax);
    if (!value)
        return std::nullopt;
    return static_cast<int>(negative ? -*value : *value);
}

}  // namespace tolvane::ini
