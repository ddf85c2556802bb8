// One edit of an arbitrary document: an entry replaced, a key moved within
// its section or a section moved within the file, the names mostly taken
// from the document's own listings. Afterwards every line that the edit does
// not name keeps its bytes and its order among the others: a move only
// carries the named lines elsewhere, and a replacement changes the one line
// of the entry it names, which then reads back as written.

#include "ini/IniDocument.h"
#include "ini/IniText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace tolvane::ini;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A non-empty line of the text, its bytes kept, and what it names.
struct Line {
    QByteArray bytes;
    QString section;  // folded name of the section it stands in
    QString key;      // folded key when it is an entry
    bool header = false;
    bool entry = false;
};

QString decodeLine(const QByteArray& bytes, bool utf16)
{
    if (utf16)
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    // As the engine decodes: a mark inside the text is a character.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// What a line is, by the rules of IniDocument.h.
void classify(Line& line, QString& section, bool utf16)
{
    const QString text = normalizedName(decodeLine(line.bytes, utf16));
    if (text.startsWith(u'[')) {
        if (const qsizetype close = text.indexOf(u']'); close > 0) {
            section = foldedName(normalizedName(text.mid(1, close - 1)));
            line.header = true;
        }
    } else if (!text.startsWith(u';') && text.contains(u'=')) {
        line.key = foldedName(normalizedName(text.left(text.indexOf(u'='))));
        line.entry = true;
    }
    line.section = section;
}

// The document's lines without their line ends; empty lines are left out,
// since a moved last line may gain a line end.
QList<Line> linesOf(const QByteArray& document)
{
    const bool utf16 = document.startsWith("\xFF\xFE");
    const qsizetype mark = utf16 ? 2 : (document.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    const qsizetype unit = utf16 ? 2 : 1;
    QList<Line> lines;
    QString section;
    qsizetype begin = mark;
    const auto endLine = [&](qsizetype end) {
        if (end > begin) {
            Line line{document.mid(begin, end - begin), {}, {}, false, false};
            classify(line, section, utf16);
            lines.append(line);
        }
        begin = end + unit;
    };
    qsizetype i = mark;
    for (; i + unit <= document.size(); i += unit) {
        const char c = document[i];
        if ((c == '\r' || c == '\n') && (!utf16 || document[i + 1] == 0))
            endLine(i);
    }
    endLine(i);
    return lines;
}

QList<QByteArray> bytesOf(const QList<Line>& lines, const std::function<bool(const Line&)>& leaveOut)
{
    QList<QByteArray> bytes;
    for (const Line& line : lines)
        if (!leaveOut(line))
            bytes.append(line.bytes);
    return bytes;
}

// Lines are whole: a move keeps every line, the unnamed ones in their order.
void checkMove(const QByteArray& before, const QByteArray& after, const std::function<bool(const Line&)>& named)
{
    const QList<Line> old = linesOf(before);
    const QList<Line> now = linesOf(after);
    const auto none = [](const Line&) { return false; };
    QList<QByteArray> oldBytes = bytesOf(old, none);
    QList<QByteArray> newBytes = bytesOf(now, none);
    std::sort(oldBytes.begin(), oldBytes.end());
    std::sort(newBytes.begin(), newBytes.end());
    check(oldBytes == newBytes);
    check(bytesOf(old, named) == bytesOf(now, named));
}

// How a lone entry of that name and value reads: the oracle for a replaced one.
std::optional<QString> readAlone(const QString& key, const QString& value)
{
    const QString text = QStringLiteral("[s]\r\n") + key + u'=' + value;
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return IniDocument(bytes).value(QStringLiteral("s"), key);
}

QString pickName(FuzzedDataProvider& input, const QStringList& listed)
{
    if (!listed.isEmpty() && input.ConsumeBool())
        return listed[input.ConsumeIntegralInRange<qsizetype>(0, listed.size() - 1)];
    return normalizedName(QString::fromStdString(input.ConsumeRandomLengthString(16)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int edit = input.ConsumeIntegralInRange(0, 2);
    const qsizetype toIndex = input.ConsumeIntegralInRange<qsizetype>(-1, 8);
    const std::string choices = input.ConsumeRandomLengthString(64);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    QByteArray before(rest.data(), static_cast<qsizetype>(rest.size()));
    // An odd last byte of a UTF-16LE file is no character and goes on rewriting.
    if (before.startsWith("\xFF\xFE") && before.size() % 2 == 1)
        before.chop(1);
    const IniDocument document(before);
    FuzzedDataProvider choose(reinterpret_cast<const uint8_t*>(choices.data()), choices.size());
    const QString section = pickName(choose, document.sectionNames());
    const QString folded = foldedName(section);

    if (edit == 2) {
        if (const auto after = document.withSectionMoved(section, toIndex))
            checkMove(before, *after, [&](const Line& line) { return line.section == folded; });
        return 0;
    }
    const QString key = pickName(choose, document.keyNames(section));
    const QString foldedKey = foldedName(key);
    const auto isNamedEntry = [&](const Line& line) {
        return line.entry && line.section == folded && line.key == foldedKey;
    };
    if (edit == 1) {
        if (const auto after = document.withKeyMoved(section, key, toIndex))
            checkMove(before, *after, isNamedEntry);
        return 0;
    }

    const QString newKey = pickName(choose, document.keyNames(section));
    const QString value = storableValue(QString::fromStdString(choose.ConsumeRemainingBytesAsString()));
    if (!isStorableKey(newKey) || !isStorableSection(section))
        return 0;
    const auto after = document.withEntryReplaced(section, key, newKey, value);
    if (!after)
        return 0;
    // One line changed, where it stood: the named entry, now newKey=value,
    // which reads back as written: no other entry of that name shadows it.
    const QList<Line> old = linesOf(before);
    const QList<Line> now = linesOf(*after);
    check(old.size() == now.size());
    qsizetype changed = 0;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old[i].bytes != now[i].bytes) {
            check(isNamedEntry(old[i]) && now[i].entry && now[i].key == foldedName(newKey));
            ++changed;
        }
    }
    check(changed == 1);
    check(IniDocument(*after).value(section, newKey) == readAlone(newKey, value));
    return 0;
}
