/*
 * Parses INI bytes once into line, section and entry offsets, then answers reads and builds edited
 * copies from them without changing the parsed text. A leading mark picks UTF-8 or little-endian
 * UTF-16. Body is a template over the code unit, so each edit works on the file's own units and
 * only new pieces are encoded. Names match by their foldedName, and where a name repeats, lookups
 * take the first. The with* methods return a whole new file with the mark in front, or nothing
 * when there is nothing to change or the change is refused, so an index built once stays valid.
 */
#include "ini/IniDocument.h"

#include "ini/IniText.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tolvane::ini {

namespace {

// Offsets below count code units of the text after the byte-order mark.
struct Range {
    // Half-open: begin is the first unit and end is one past the last, so an empty range has begin
    // equal to end.
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct Line {
    qsizetype begin;  // first unit
    qsizetype end;    // first unit of the line end (or of the next line)
    qsizetype next;   // first unit of the next line
};

// One key=value line inside a section; both ranges are trimmed of spaces and tabs.
struct Entry {
    qsizetype line;
    Range key;
    // The unit right after the first '=', where a replaced value starts; the blanks before the old
    // value are replaced along with it.
    qsizetype afterEquals;
    Range value;
};

// A header line and the lines up to the next header. endLine starts at 0 and is always
// overwritten, by the next header or at the end of parsing.
struct Section {
    qsizetype headerLine;
    Range name;
    std::vector<Entry> entries;
    qsizetype lastContentLine;  // the header's own line while the section holds nothing
    qsizetype endLine;          // the next header's line, or the number of lines
};

template <typename Unit>
struct Codec;

template <>
struct Codec<char> {
    // QString::fromUtf8 would drop a leading EF BB BF; inside the text (the
    // file's own mark is cut off before parsing) it is a character of a name
    // or value and must read back.
    static QString decode(const char* units, qsizetype count)
    {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(units, count));
    }
    static std::string encode(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        return std::string(bytes.constData(), bytes.size());
    }
    // A UTF-16 code unit never takes more than three bytes of UTF-8.
    static qsizetype unitsToDecode(qsizetype codeUnits) { return 3 * codeUnits; }
    static std::string fromBytes(const char* bytes, qsizetype count) { return std::string(bytes, count); }
    static QByteArray toBytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }
};

// UTF-16 body: units are read from and written to the file as little-endian byte pairs.
template <>
struct Codec<char16_t> {
    static QString decode(const char16_t* units, qsizetype count)
    {
        return QString(reinterpret_cast<const QChar*>(units), count);
    }
    static std::u16string encode(const QString& text)
    {
        return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    }
    static qsizetype unitsToDecode(qsizetype codeUnits) { return codeUnits; }
    static std::u16string fromBytes(const char* bytes, qsizetype count)
    {
        // An odd trailing byte has no pair and is dropped: 7 bytes give 3 units.
        std::u16string text(count / 2, u'\0');
        qFromLittleEndian<char16_t>(bytes, qsizetype(text.size()), text.data());
        return text;
    }
    static QByteArray toBytes(const std::u16string& text)
    {
        QByteArray bytes(qsizetype(text.size()) * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.data(), qsizetype(text.size()), bytes.data());
        return bytes;
    }
};

// Only spaces and tabs count as blanks; other whitespace stays part of names and values.
template <typename Unit>
bool isBlank(Unit u)
{
    return u == Unit(' ') || u == Unit('\t');
}

// The text in the file's own units plus its line and section tables, filled once by the
// constructor and never changed.
template <typename Unit>
struct Body {
    using Text = std::basic_string<Unit>;
    using C = Codec<Unit>;

    Text text;
    std::vector<Line> lines;
    std::vector<Section> sections;

    explicit Body(Text t) : text(std::move(t)) { parse(); }

    QString decode(Range r) const { return C::decode(text.data() + r.begin, r.end - r.begin); }

    qsizetype find(Unit u, qsizetype begin, qsizetype end) const
    {
        for (qsizetype i = begin; i < end; ++i) {
            if (text[i] == u)
                return i;
        }
        return -1;
    }

    Range trimmed(qsizetype begin, qsizetype end) const
    {
        while (begin < end && isBlank(text[begin]))
            ++begin;
        while (end > begin && isBlank(text[end - 1]))
            --end;
        return {begin, end};
    }

    // Splits on CR LF, a lone CR or a lone LF. A last line without a break gets next equal to end,
    // which is how later edits tell that it is open; an empty text has no lines.
    void parse()
    {
        const qsizetype n = qsizetype(text.size());
        qsizetype pos = 0;
        while (pos < n) {
            qsizetype end = pos;
            while (end < n && text[end] != Unit('\r') && text[end] != Unit('\n'))
                ++end;
            qsizetype next = end;
            if (next < n)
                next += (text[next] == Unit('\r') && next + 1 < n && text[next + 1] == Unit('\n')) ? 2 : 1;
            lines.push_back({pos, end, next});
            classify(qsizetype(lines.size()) - 1);
            pos = next;
        }
        if (!sections.empty())
            sections.back().endLine = qsizetype(lines.size());
    }

    // Sorts one line: a header opens a section, a line with '=' becomes an entry of the current
    // section, and any other non-blank line only counts as content. Lines before the first header
    // never become entries. Blank lines leave lastContentLine alone, so an appended key goes
    // before trailing blank lines.
    void classify(qsizetype index)
    {
        const Line& line = lines[index];
        const Range content = trimmed(line.begin, line.end);
        if (content.begin == content.end)
            return;
        const Unit first = text[content.begin];
        if (first == Unit('[')) {
            // The name ends at the first ']' and the rest of the line is ignored. A '[' with no
            // ']' falls through and counts as plain content, not as an entry.
            const qsizetype close = find(Unit(']'), content.begin + 1, content.end);
            if (close >= 0) {
                if (!sections.empty())
                    sections.back().endLine = index;
                sections.push_back({index, trimmed(content.begin + 1, close), {}, index, 0});
                return;
            }
        } else if (first != Unit(';')) {
            const qsizetype equals = find(Unit('='), content.begin, content.end);
            // The key ends at the first '=', so a value may itself hold '='. With no section open
            // yet, the line is dropped.
            if (equals >= 0 && !sections.empty()) {
                sections.back().entries.push_back(
                    {index, trimmed(content.begin, equals), equals + 1, trimmed(equals + 1, content.end)});
            }
        }
        if (!sections.empty())
            sections.back().lastContentLine = index;
    }

    // Strips one pair of matching quotes: "abc" gives abc and 'x' gives x, while "x' and a lone "
    // stay as they are.
    QString valueText(Range r) const
    {
        const qsizetype length = r.end - r.begin;
        if (length >= 2) {
            const Unit first = text[r.begin];
            if ((first == Unit('"') || first == Unit('\'')) && text[r.end - 1] == first) {
                ++r.begin;
                --r.end;
            }
        }
        // Decode no more than the longest value needs: a huge line stays cheap.
        const qsizetype count = std::min(r.end - r.begin, C::unitsToDecode(kMaxValueLength + 1));
        return cutToMaxValueLength(C::decode(text.data() + r.begin, count));
    }

    // The text with each range (in file order, none overlapping) replaced.
    Text withReplaced(const std::vector<std::pair<Range, Text>>& replacements) const
    {
        Text out;
        out.reserve(text.size());
        qsizetype pos = 0;
        for (const auto& [r, replacement] : replacements) {
            out.append(text, pos, r.begin - pos);
            out += replacement;
            pos = r.end;
        }
        out.append(text, pos);
        return out;
    }

    Text withoutRanges(const std::vector<Range>& removed) const
    {
        std::vector<std::pair<Range, Text>> replacements;
        replacements.reserve(removed.size());
        for (const Range& r : removed)
            replacements.emplace_back(r, Text());
        return withReplaced(replacements);
    }

    // Where a section's lines end: at the next header, or at the end of the text.
    qsizetype sectionEnd(const Section& s) const
    {
        return s.endLine < qsizetype(lines.size()) ? lines[s.endLine].begin : qsizetype(text.size());
    }

    // The text with the ranges (in file order, none holding insertAt inside)
    // taken out and put, in their order, at insertAt; each piece ends with a
    // line end, and a piece put after an open last line starts on a new one.
    Text withRangesMoved(const std::vector<Range>& moved, qsizetype insertAt) const
    {
        // Example with text "a=1\r\nb=2": moving 0..5 to insertAt 8 gives pieces "a=1\r\n" and at
        // 3 after the removal. Because "b=2" ends without a break, a CR LF goes first, giving
        // "b=2\r\na=1\r\n".
        Text pieces;
        qsizetype at = insertAt;
        for (const Range& r : moved) {
            pieces.append(text, r.begin, r.end - r.begin);
            if (!endsLine(pieces))
                pieces += lineEnd();
            // Ranges lying before insertAt shift it back by their length once they are removed.
            if (r.end <= insertAt)
                at -= r.end - r.begin;
        }
        Text out = withoutRanges(moved);
        if (!endsLine(out.substr(0, at)))
            pieces.insert(0, lineEnd());
        out.insert(at, pieces);
        return out;
    }

    static bool endsLine(const Text& t) { return t.empty() || t.back() == Unit('\r') || t.back() == Unit('\n'); }
    // New line ends are always CR LF, even in a file that uses LF alone.
    static Text lineEnd() { return Text{Unit('\r'), Unit('\n')}; }
};

// The listed names among decoded names: the first of each name, up to the
// first empty one.
std::vector<qsizetype> listedIndexes(const QStringList& decodedNames)
{
    // Because listing stops at the first empty name and skips later repeats, a duplicate or a name
    // after an empty one is never listed, though it stays in the text.
    std::vector<qsizetype> listed;
    QSet<QString> seen;
    for (qsizetype i = 0; i < decodedNames.size(); ++i) {
        if (decodedNames[i].isEmpty())
            break;
        const QString folded = foldedName(decodedNames[i]);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        listed.push_back(i);
    }
    return listed;
}

// Moves the listed name `folded` to place toIndex of the listing: names[i]
// stands in ranges[i] of the text. Nothing when the name is not listed or
// already stands there.
template <typename Unit>
std::optional<std::basic_string<Unit>> withNameMoved(const Body<Unit>& b, const QStringList& names,
                                                     const std::vector<Range>& ranges, const QString& folded,
                                                     qsizetype toIndex)
{
    // others holds the listed names except the moved one; from is how many of them precede it,
    // which is its index in the listing.
    std::vector<qsizetype> others;
    qsizetype from = -1;
    for (const qsizetype i : listedIndexes(names)) {
        if (foldedName(names[i]) == folded)
            from = qsizetype(others.size());
        else
            others.push_back(i);
    }
    if (from < 0)
        return std::nullopt;
    // toIndex is clamped into the listing, so -1 means first and any large number means last. With
    // no other listed name, from and to are both 0 and the function returns here, so others[to -
    // 1] below is never read with to at 0.
    const qsizetype to = std::clamp(toIndex, qsizetype(0), qsizetype(others.size()));
    if (to == from)
        return std::nullopt;
    std::vector<Range> moved;
    // Every occurrence of the name moves in its order, duplicates and those after an empty name
    // included.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (foldedName(names[i]) == folded)
            moved.push_back(ranges[i]);
    }
    // Example: for the listing a,b,c, moving c to 0 gives others a,b, from 2, and insertAt at the
    // start of a; moving a to 2 gives insertAt at the end of c.
    const qsizetype insertAt = to < qsizetype(others.size()) ? ranges[others[to]].begin : ranges[others[to - 1]].end;
    return b.withRangesMoved(moved, insertAt);
}

using AnyBody = std::variant<Body<char>, Body<char16_t>>;

// The mark's bytes are skipped, so offsets in the body never count them.
AnyBody bodyFromBytes(const QByteArray& bytes, qsizetype markLength, bool utf16)
{
    const char* data = bytes.constData() + markLength;
    const qsizetype size = bytes.size() - markLength;
    if (utf16)
        return Body<char16_t>(Codec<char16_t>::fromBytes(data, size));
    return Body<char>(Codec<char>::fromBytes(data, size));
}

}  // namespace

// Holds the parse of one file, with the mark that bytes() puts back in front of every edited copy.
struct IniDocument::Impl {
    QByteArray mark;  // the byte-order mark, kept when the file is rewritten
    AnyBody body;
    // Until buildIndex runs, lookups scan linearly, decoding and folding each name on every call.
    bool indexed = false;
    QHash<QString, qsizetype> sectionIndex;           // folded name -> first section
    std::vector<QHash<QString, qsizetype>> keyIndex;  // per section: folded key -> first entry

    Impl(QByteArray m, AnyBody b) : mark(std::move(m)), body(std::move(b)) {}

    template <typename Unit>
    qsizetype findSection(const Body<Unit>& b, const QString& folded) const
    {
        if (indexed)
            return sectionIndex.value(folded, -1);
        for (qsizetype i = 0; i < qsizetype(b.sections.size()); ++i) {
            if (foldedName(b.decode(b.sections[i].name)) == folded)
                return i;
        }
        return -1;
    }

    template <typename Unit>
    qsizetype findEntry(const Body<Unit>& b, qsizetype section, const QString& folded) const
    {
        if (indexed)
            return keyIndex[section].value(folded, -1);
        const auto& entries = b.sections[section].entries;
        for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
            if (foldedName(b.decode(entries[i].key)) == folded)
                return i;
        }
        return -1;
    }

    template <typename Text>
    QByteArray bytes(const Text& text) const
    {
        return mark + Codec<typename Text::value_type>::toBytes(text);
    }
};

IniDocument::IniDocument(const QByteArray& bytes)
{
    // The UTF-16 mark is tested first, then the UTF-8 one; without either, the bytes are read as
    // UTF-8 and written back with no mark.
    if (bytes.startsWith("\xFF\xFE"))
        impl_ = std::make_unique<Impl>(bytes.left(2), bodyFromBytes(bytes, 2, true));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        impl_ = std::make_unique<Impl>(bytes.left(3), bodyFromBytes(bytes, 3, false));
    else
        impl_ = std::make_unique<Impl>(QByteArray(), bodyFromBytes(bytes, 0, false));
}

IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

// Decodes and folds each name once here instead of on every lookup. Only the first of each
// repeated name is recorded, so results match the linear scans.
void IniDocument::buildIndex()
{
    std::visit(
        [this](const auto& b) {
            Impl& d = *impl_;
            d.keyIndex.assign(b.sections.size(), {});
            for (qsizetype s = 0; s < qsizetype(b.sections.size()); ++s) {
                const QString section = foldedName(b.decode(b.sections[s].name));
                if (!d.sectionIndex.contains(section))
                    d.sectionIndex.insert(section, s);
                const auto& entries = b.sections[s].entries;
                auto& keys = d.keyIndex[s];
                keys.reserve(qsizetype(entries.size()));
                for (qsizetype e = 0; e < qsizetype(entries.size()); ++e) {
                    const QString key = foldedName(b.decode(entries[e].key));
                    if (!keys.contains(key))
                        keys.insert(key, e);
                }
            }
            d.indexed = true;
        },
        impl_->body);
}

namespace {

QStringList listedNames(const QStringList& decodedNames)
{
    QStringList names;
    for (const qsizetype i : listedIndexes(decodedNames))
        names.append(decodedNames[i]);
    return names;
}

}  // namespace

QStringList IniDocument::sectionNames() const
{
    return std::visit(
        [](const auto& b) {
            QStringList decoded;
            for (const Section& s : b.sections) {
                decoded.append(b.decode(s.name));
                if (decoded.back().isEmpty())
                    break;
            }
            return listedNames(decoded);
        },
        impl_->body);
}

// Keys come only from the first section of that name; an unknown section gives an empty list.
QStringList IniDocument::keyNames(const QString& section) const
{
    return std::visit(
        [&](const auto& b) {
            const qsizetype s = impl_->findSection(b, foldedName(section));
            QStringList decoded;
            if (s >= 0) {
                for (const Entry& e : b.sections[s].entries) {
                    decoded.append(b.decode(e.key));
                    if (decoded.back().isEmpty())
                        break;
                }
            }
            return listedNames(decoded);
        },
        impl_->body);
}

// Nothing when the section or key is missing, which differs from a present key with an empty
// value.
std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QString> {
            const qsizetype s = impl_->findSection(b, foldedName(section));
            if (s < 0)
                return std::nullopt;
            const qsizetype e = impl_->findEntry(b, s, foldedName(key));
            if (e < 0)
                return std::nullopt;
            return b.valueText(b.sections[s].entries[e].value);
        },
        impl_->body);
}

// Always returns new bytes: the value is set in place, the key is added to its section, or a new
// section is added at the end.
QByteArray IniDocument::withValue(const QString& section, const QString& key, const QString& value) const
{
    return std::visit(
        [&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            using C = typename B::C;
            const auto lineEnd = B::lineEnd();
            const auto entryLine = C::encode(key + u'=' + value) + lineEnd;
            typename B::Text out;
            const qsizetype s = impl_->findSection(b, foldedName(section));
            if (s >= 0) {
                const Section& sec = b.sections[s];
                const qsizetype e = impl_->findEntry(b, s, foldedName(key));
                if (e >= 0) {
                    // Replace only the value: the key keeps its spelling and place.
                    const Entry& entry = sec.entries[e];
                    // Everything from just after '=' to the line end is replaced, so "name = old ;
                    // note" becomes "name =new".
                    out =
                        b.text.substr(0, entry.afterEquals) + C::encode(value) + b.text.substr(b.lines[entry.line].end);
                } else {
                    // The new line goes after the section's last non-blank line, which is the
                    // header when the section is empty. If that line is the file's last and has no
                    // break, a CR LF goes between.
                    const Line& last = b.lines[sec.lastContentLine];
                    const bool lastLineOpen = last.next == last.end;
                    out = b.text.substr(0, last.next) + (lastLineOpen ? lineEnd : typename B::Text()) + entryLine
                          + b.text.substr(last.next);
                }
            } else {
                // A section that is not found is appended at the end with its entry, after a line
                // end if the text lacks one.
                out = b.text;
                if (!out.empty() && out.back() != '\r' && out.back() != '\n')
                    out += lineEnd;
                out += C::encode(u'[' + section + u']') + lineEnd + entryLine;
            }
            return impl_->bytes(out);
        },
        impl_->body);
}

// Removes every line holding the key in the first section of that name, each with its line end;
// nothing when the section or key is absent.
std::optional<QByteArray> IniDocument::withoutKey(const QString& section, const QString& key) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QByteArray> {
            const qsizetype s = impl_->findSection(b, foldedName(section));
            if (s < 0)
                return std::nullopt;
            const QString folded = foldedName(key);
            std::vector<Range> removed;
            for (const Entry& e : b.sections[s].entries) {
                if (foldedName(b.decode(e.key)) == folded)
                    removed.push_back({b.lines[e.line].begin, b.lines[e.line].next});
            }
            if (removed.empty())
                return std::nullopt;
            return impl_->bytes(b.withoutRanges(removed));
        },
        impl_->body);
}

// Unlike withoutKey, this removes every section of that name, each from its header up to the next
// header, with any comments inside it.
std::optional<QByteArray> IniDocument::withoutSection(const QString& section) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QByteArray> {
            const QString folded = foldedName(section);
            std::vector<Range> removed;
            for (const Section& s : b.sections) {
                if (foldedName(b.decode(s.name)) != folded)
                    continue;
                removed.push_back({b.lines[s.headerLine].begin, b.sectionEnd(s)});
            }
            if (removed.empty())
                return std::nullopt;
            return impl_->bytes(b.withoutRanges(removed));
        },
        impl_->body);
}

std::optional<QByteArray> IniDocument::withEntryReplaced(const QString& section, const QString& key,
                                                         const QString& newKey, const QString& value) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QByteArray> {
            using C = typename std::decay_t<decltype(b)>::C;
            const qsizetype s = impl_->findSection(b, foldedName(section));
            if (s < 0)
                return std::nullopt;
            const QString folded = foldedName(key);
            const qsizetype e = impl_->findEntry(b, s, folded);
            const QString foldedNew = foldedName(newKey);
            // Renaming onto another key already in the section is refused. A new name that only
            // folds equal to the old one is allowed, as a respelling.
            if (e < 0 || (foldedNew != folded && impl_->findEntry(b, s, foldedNew) >= 0))
                return std::nullopt;
            const Entry& entry = b.sections[s].entries[e];
            const auto text =
                b.withReplaced({{{entry.key.begin, b.lines[entry.line].end}, C::encode(newKey + u'=' + value)}});
            // Nothing when the rewritten line has the same units as before, such as "a=1" given a
            // and 1.
            if (text == b.text)
                return std::nullopt;
            return impl_->bytes(text);
        },
        impl_->body);
}

// Moves the key's lines within the first section of that name; each range is one whole line with
// its break.
std::optional<QByteArray> IniDocument::withKeyMoved(const QString& section, const QString& key, qsizetype toIndex) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QByteArray> {
            const qsizetype s = impl_->findSection(b, foldedName(section));
            if (s < 0)
                return std::nullopt;
            QStringList names;
            std::vector<Range> ranges;
            for (const Entry& e : b.sections[s].entries) {
                names.append(b.decode(e.key));
                ranges.push_back({b.lines[e.line].begin, b.lines[e.line].next});
            }
            const auto moved = withNameMoved(b, names, ranges, foldedName(key), toIndex);
            return moved ? std::optional<QByteArray>(impl_->bytes(*moved)) : std::nullopt;
        },
        impl_->body);
}

// Sections move with everything up to the next header; any lines before the first header stay at
// the top.
std::optional<QByteArray> IniDocument::withSectionMoved(const QString& section, qsizetype toIndex) const
{
    return std::visit(
        [&](const auto& b) -> std::optional<QByteArray> {
            QStringList names;
            std::vector<Range> ranges;
            for (const Section& s : b.sections) {
                names.append(b.decode(s.name));
                ranges.push_back({b.lines[s.headerLine].begin, b.sectionEnd(s)});
            }
            const auto moved = withNameMoved(b, names, ranges, foldedName(section), toIndex);
            return moved ? std::optional<QByteArray>(impl_->bytes(*moved)) : std::nullopt;
        },
        impl_->body);
}

}  // namespace tolvane::ini
