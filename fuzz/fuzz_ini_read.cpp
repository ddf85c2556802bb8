// Arbitrary bytes as an INI file, read as UTF-8 and again behind the UTF-16LE
// byte-order mark: every listing and every read of the engine must hold its
// promises (IniFile.h, IniDocument.h) on any content.

#include "FuzzFiles.h"

#include "ini/IniFile.h"
#include "ini/IniText.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tolvane::ini::foldedName;
using tolvane::ini::kMaxValueLength;
using tolvane::ini::TIniFile;

// A listing holds no empty name, no line break and no name twice.
void checkListing(const QStringList& names)
{
    QSet<QString> seen;
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(u'\r') || name.contains(u'\n'))
            std::abort();
        const QString folded = foldedName(name);
        if (seen.contains(folded))
            std::abort();
        seen.insert(folded);
    }
}

void readEverything(const QString& path)
{
    // A stored value never holds a line break, so this default can only come
    // back when the entry is missing.
    const QString missing = QStringLiteral("\n");
    const TIniFile ini(path);
    QStringList sections;
    ini.ReadSections(sections);
    checkListing(sections);
    QStringList keys;
    for (const QString& section : std::as_const(sections)) {
        ini.ReadSection(section, keys);
        checkListing(keys);
        for (const QString& key : std::as_const(keys)) {
            const QString value = ini.ReadString(section, key, missing);
            if (value == missing || value.size() > kMaxValueLength || value.contains(u'\r') || value.contains(u'\n'))
                std::abort();
            ini.ReadInteger(section, key, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = tolvane::fuzz::scratchDirectory() + QStringLiteral("/read.ini");
    tolvane::fuzz::writeScratchFile(path, bytes);
    readEverything(path);
    tolvane::fuzz::writeScratchFile(path, QByteArray("\xFF\xFE") + bytes);
    readEverything(path);
    return 0;
}
