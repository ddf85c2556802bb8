// One WriteString into an arbitrary base file. The input holds the section
// name, the key, the value (any text: line breaks, '=', ']' included) and the
// base file's bytes. Afterwards the entry must read back as the engine's
// rules say (IniFile.h, IniText.h), or the write must have been refused for a
// name that cannot be stored, leaving the file byte-identical; and no other
// entry of the base file may have changed.

#include "FuzzFiles.h"

#include "ini/IniFile.h"
#include "ini/IniText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace tolvane::ini;

struct Listing {
    QStringList sections;
    QHash<QString, QStringList> keys;  // by listed section name
    QHash<QString, QString> values;    // by folded "section\nkey"
};

QString entryId(const QString& section, const QString& key)
{
    return foldedName(section) + u'\n' + foldedName(key);
}

Listing listEverything(const TIniFile& ini)
{
    Listing listing;
    ini.ReadSections(listing.sections);
    for (const QString& section : std::as_const(listing.sections)) {
        QStringList keys;
        ini.ReadSection(section, keys);
        for (const QString& key : std::as_const(keys))
            listing.values.insert(entryId(section, key), ini.ReadString(section, key, QString()));
        listing.keys.insert(section, keys);
    }
    return listing;
}

bool containsFolded(const QStringList& names, const QString& name)
{
    const QString folded = foldedName(name);
    for (const QString& n : names) {
        if (foldedName(n) == folded)
            return true;
    }
    return false;
}

// A listing after the write equals the one before, or has the one new name
// appended at its end.
bool isSameOrAppended(const QStringList& before, const QStringList& after, const QString& added)
{
    if (after == before)
        return true;
    return after.size() == before.size() + 1 && after.first(before.size()) == before && after.last() == added
           && !containsFolded(before, added);
}

// What a read returns for a stored value: line breaks became spaces when it
// was written; surrounding blanks, then one pair of enclosing quotes, are
// dropped when it is read; the result is cut to the longest readable length.
QString expectedReadBack(const QString& value)
{
    const QString stored = storableValue(value);
    QStringView text(stored);
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2);
    return cutToMaxValueLength(text.toString());
}

QString textFrom(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section = textFrom(input.ConsumeRandomLengthString());
    const QString key = textFrom(input.ConsumeRandomLengthString());
    const QString value = textFrom(input.ConsumeRandomLengthString());
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray base(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString path = tolvane::fuzz::scratchDirectory() + QStringLiteral("/roundtrip.ini");
    tolvane::fuzz::writeScratchFile(path, base);
    TIniFile ini(path);
    const Listing before = listEverything(ini);

    const QString sectionName = normalizedName(section);
    const QString keyName = normalizedName(key);
    const bool storable = isStorableSection(sectionName) && isStorableKey(keyName);
    try {
        ini.WriteString(section, key, value);
    } catch (const EIniFileException&) {
        // Only a name that would break the file's structure may be refused.
        check(!storable);
        check(tolvane::fuzz::readScratchFile(path) == base);
        return 0;
    }
    check(storable);

    const QString missing = QStringLiteral("\n");
    check(ini.ReadString(section, key, missing) == expectedReadBack(value));

    const Listing after = listEverything(ini);
    check(isSameOrAppended(before.sections, after.sections, sectionName));
    const QString writtenEntry = entryId(sectionName, keyName);
    for (const QString& s : std::as_const(before.sections)) {
        const QStringList& keysBefore = before.keys[s];
        const QStringList& keysAfter = after.keys[s];
        if (foldedName(s) == foldedName(sectionName))
            check(isSameOrAppended(keysBefore, keysAfter, keyName));
        else
            check(keysAfter == keysBefore);
        for (const QString& k : keysBefore) {
            const QString id = entryId(s, k);
            if (id != writtenEntry)
                check(after.values.value(id, missing) == before.values.value(id));
        }
    }
    return 0;
}
