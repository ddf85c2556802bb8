/*
 * Implements TIniFile on top of the shared IniFileCache and IniDocument. Reads call the cache's
 * load, which may hand back a parsed copy; a missing or unreadable file reads as empty or as the
 * default. Each write first normalizes its names and refuses those the format cannot hold, before
 * touching the file. It then runs rewrite, which takes the file's write lock, parses the file
 * fresh from disk, asks the edit for the next bytes and commits them. Committing replaces the file
 * atomically and drops the cache's copy.
 */
#include "ini/IniFile.h"

#include "ini/AtomicFile.h"
#include "ini/IniDocument.h"
#include "ini/IniFileCache.h"
#include "ini/IniText.h"
#include "ini/Log.h"
#include "ini/WriteLock.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace tolvane::ini {

namespace {

// The absolute path, resolved against the current directory at the moment of the call; it serves
// both the error messages and the native path.
QString fullName(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// QFile::encodeName gives the local 8-bit file-system form that stat() and open() take; this
// string is also what the cache matches copies by.
std::string nativePath(const QString& fileName)
{
    return QFile::encodeName(fullName(fileName)).toStdString();
}

EIniFileException refusedWrite(const QString& fileName)
{
    return EIniFileException(QStringLiteral("Unable to write to %1").arg(fullName(fileName)));
}

// Only called for a refused name, so the section is checked first and, when it is storable, the
// key must be the refused one. That key either holds '=' or starts with '[' or ';', so key.at(0)
// always exists on the second branch: "a=b" gives "may not hold '='", "[x" gives "may not start
// with '['".
EIniNameException refusedName(const QString& fileName, const QString& section, const QString& key)
{
    const QString where = fullName(fileName);
    if (!isStorableSection(section))
        return EIniNameException(
            QStringLiteral("Cannot store the section name \"%1\" in %2: a section name may not hold ']'")
                .arg(section, where));
    const QString rule = key.contains(u'=') ? QStringLiteral("may not hold '='")
                                            : QStringLiteral("may not start with '%1'").arg(key.at(0));
    return EIniNameException(QStringLiteral("Cannot store the key \"%1\" in %2: a key %3").arg(key, where, rule));
}

// A name as a write stores it, or the refusal of a name the format cannot hold.
QString storableSectionName(const QString& fileName, const QString& section)
{
    QString name = normalizedName(section);
    if (!isStorableSection(name))
        throw refusedName(fileName, name, QString());
    return name;
}

QString storableKeyName(const QString& fileName, const QString& sectionName, const QString& key)
{
    QString name = normalizedName(key);
    if (!isStorableKey(name))
        throw refusedName(fileName, sectionName, name);
    return name;
}

// The document a write starts from, as it is on disk; a missing file is an
// empty one.
std::shared_ptr<const IniDocument> documentToRewrite(const QString& fileName)
{
    const LoadedFile file = IniFileCache::shared().loadFromDisk(nativePath(fileName));
    switch (file.state) {
    case FileState::Present:
        return file.document;
    case FileState::Missing:
        // A missing file is edited as an empty document, so the first write produces a file
        // holding only the new lines.
        return std::make_shared<const IniDocument>();
    case FileState::Unreadable:
        break;
    }
    // Rewriting a file that cannot be read would throw its content away.
    throw refusedWrite(fileName);
}

void commit(const QString& fileName, const QByteArray& bytes)
{
    const std::string path = nativePath(fileName);
    const bool written = replaceFileContents(path, bytes);
    // The copy is dropped before the outcome is checked, so the next read goes to disk whether or
    // not the replacement succeeded.
    IniFileCache::shared().forget(path);
    if (!written)
        throw refusedWrite(fileName);
}

// The write lock of the file. A file that may not be written gets none: it
// is read and edited without, and nothing is created beside it, since its
// write is refused anyway (or there is nothing to write).
std::optional<WriteLock> lockForRewrite(const QString& fileName)
{
    const auto target = writeTarget(nativePath(fileName));
    if (!target || !mayWriteFile(*target))
        return std::nullopt;
    auto lock = WriteLock::acquire(*target);
    if (!lock)
        throw refusedWrite(fileName);
    return lock;
}

// One read-modify-write of the file under its write lock. edit gives the
// file's next bytes, or nothing when nothing changes. True when written.
template <typename Edit>
bool rewrite(const QString& fileName, Edit edit)
{
    // The lock is taken before the file is read and is held until the function returns, after
    // commit. This way no other writer's change can land between this read and this replace;
    // without it, that change would be overwritten.
    const std::optional<WriteLock> lock = lockForRewrite(fileName);
    // An edit that gives nothing writes nothing and makes rewrite return false. Exceptions from
    // loading or committing propagate, and the optional's destructor releases the lock.
    const std::optional<QByteArray> bytes = edit(*documentToRewrite(fileName));
    if (bytes)
        commit(fileName, *bytes);
    return bytes.has_value();
}

}  // namespace

EIniFileException::EIniFileException(const QString& message) : std::runtime_error(message.toStdString()) {}

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

void TIniFile::ReadSections(QStringList& names) const
{
    // Cleared first, so a missing or unreadable file yields an empty list rather than an
    // exception.
    names.clear();
    const LoadedFile file = IniFileCache::shared().load(nativePath(fileName_));
    if (file.document)
        names = file.document->sectionNames();
}

void TIniFile::ReadSection(const QString& section, QStringList& keys) const
{
    keys.clear();
    const LoadedFile file = IniFileCache::shared().load(nativePath(fileName_));
    if (file.document)
        keys = file.document->keyNames(normalizedName(section));
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const LoadedFile file = IniFileCache::shared().load(nativePath(fileName_));
    if (file.document) {
        if (auto value = file.document->value(normalizedName(section), normalizedName(key)))
            return *std::move(value);
    }
    // The default is cut the same way as stored values, so callers get the same length bound
    // either way.
    return cutToMaxValueLength(defaultValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    // An empty default means a missing entry parses "", which parseProfileInteger rejects, so
    // defaultValue is returned.
    return parseProfileInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    WriteStrings(section, {{key, value}});
}

void TIniFile::WriteStrings(const QString& section, const QList<QPair<QString, QString>>& keyValues)
{
    // Every name is checked before rewrite runs, so one refused name throws with nothing written.
    const QString sectionName = storableSectionName(fileName_, section);
    QList<QPair<QString, QString>> entries;
    entries.reserve(keyValues.size());
    for (const auto& [key, value] : keyValues)
        entries.append({storableKeyName(fileName_, sectionName, key), storableValue(value)});
    if (entries.isEmpty())
        return;
    rewrite(fileName_, [&](const IniDocument& document) -> std::optional<QByteArray> {
        // withValue returns bytes rather than a document, so each later pair reparses the previous
        // result. The lambda always returns bytes, so the file is rewritten even when every value
        // already stood as given. A later pair of a repeated key simply replaces the earlier
        // value.
        QByteArray bytes = document.withValue(sectionName, entries.front().first, entries.front().second);
        for (qsizetype i = 1; i < entries.size(); ++i)
            bytes = IniDocument(bytes).withValue(sectionName, entries[i].first, entries[i].second);
        return bytes;
    });
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // Only EIniFileException, with EIniNameException derived from it, is caught; any other
    // exception still propagates.
    try {
        rewrite(fileName_, [&](const IniDocument& document) {
            return document.withoutKey(normalizedName(section), normalizedName(key));
        });
    } catch (const EIniFileException& refused) {
        // Callers rely on a refused removal passing unreported; the entry
        // stays, and the reason goes to the log.
        qCWarning(lcIni).noquote().nospace()
            << "cannot delete " << key << " from " << section << ": " << refused.message();
    }
}

void TIniFile::EraseSection(const QString& section)
{
    // Unlike DeleteKey, a refused write here throws to the caller.
    rewrite(fileName_, [&](const IniDocument& document) { return document.withoutSection(normalizedName(section)); });
}

ReplaceOutcome TIniFile::ReplaceKey(const QString& section, const QString& key, const QString& newKey,
                                    const QString& value)
{
    const QString sectionName = storableSectionName(fileName_, section);
    // The old key only needs normalizing: it is looked up, never stored.
    const QString keyName = normalizedName(key);
    const QString newKeyName = storableKeyName(fileName_, sectionName, newKey);
    const QString storedValue = storableValue(value);
    ReplaceOutcome outcome = ReplaceOutcome::NothingToReplace;
    rewrite(fileName_, [&](const IniDocument& document) {
        std::optional<QByteArray> bytes = document.withEntryReplaced(sectionName, keyName, newKeyName, storedValue);
        // withEntryReplaced gives nothing for three causes, which this step tells apart. NameTaken
        // is reported only when the names differ beyond letter case and both entries exist;
        // renaming "a" to "A" never counts as taken. The outcome stays NothingToReplace when the
        // lock or the load throws before the edit runs.
        if (bytes)
            outcome = ReplaceOutcome::Replaced;
        else if (foldedName(newKeyName) != foldedName(keyName) && document.value(sectionName, keyName)
                 && document.value(sectionName, newKeyName))
            outcome = ReplaceOutcome::NameTaken;
        return bytes;
    });
    return outcome;
}

bool TIniFile::MoveKey(const QString& section, const QString& key, int toIndex)
{
    return rewrite(fileName_, [&](const IniDocument& document) {
        // The int index widens to qsizetype; withKeyMoved clamps it to the listing.
        return document.withKeyMoved(normalizedName(section), normalizedName(key), toIndex);
    });
}

bool TIniFile::MoveSection(const QString& section, int toIndex)
{
    return rewrite(fileName_, [&](const IniDocument& document) {
        return document.withSectionMoved(normalizedName(section), toIndex);
    });
}

}  // namespace tolvane::ini
