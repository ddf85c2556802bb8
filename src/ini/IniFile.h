#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tolvane::ini {

// A refused write. The message is "Unable to write to <full file name>".
class EIniFileException : public std::runtime_error {
public:
    explicit EIniFileException(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A write refused because the format cannot hold the name: the file itself
// could have been written. The message names the character.
class EIniNameException : public EIniFileException {
public:
    using EIniFileException::EIniFileException;
};

// What ReplaceKey did; nothing is written unless Replaced.
enum class ReplaceOutcome {
    Replaced,
    // The entry is missing, or already holds that name and value.
    NothingToReplace,
    // Another entry of the section holds the new name.
    NameTaken,
};

// A handle on one INI file. It holds only the file name: every call reads
// the file, or rewrites it, at the moment it is made, so a change made by
// another handle or another process is seen by the next call. (Reads may be
// served from a parsed copy of the file, checked against the file's stat()
// at every call: see IniFileCache.h.)
//
// The file format, encodings, duplicates and blanks: see IniDocument.h.
// Names are compared without regard to letter case; names given to any call
// are taken with every CR and LF as a space and without surrounding spaces
// and tabs (IniText.h). Reads return a value without one pair of enclosing
// quotes, cut to 2047 UTF-16 code units; ReadInteger follows
// parseProfileInteger (IniText.h).
//
// Writes create the file (UTF-8, no byte-order mark) when it is missing and
// replace it atomically (AtomicFile.h); a line break in a value is stored as
// a space. A write is refused with EIniFileException "Unable to write to
// <full file name>", the file left as it was, when the file or its directory
// may not be written (mode bits without any write bit count as read-only,
// for root too), when an existing file cannot be read, when a step of the
// write fails. A name that cannot be stored without changing the file's
// structure (a key holding '=' or starting with '[' or ';', a section name
// holding ']') is refused with EIniNameException, which says why. DeleteKey
// passes over a refused write in silence, as its callers expect; removing
// what is not there writes nothing.
//
// Every write reads the file, edits it and replaces it while holding the
// file's write lock (WriteLock.h), and reads it from disk, never from a
// parsed copy, so that it starts from the newest content and no write of
// another process or thread is lost. A write that does not get the lock
// within kWriteLockWait (another writer hangs) is refused as above, the file
// left as it was. Reads take no lock: the file is always replaced whole.
// Sibling files that killed writers left behind are removed by the next
// write (AtomicFile.h).
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    void ReadSections(QStringList& names) const;
    void ReadSection(const QString& section, QStringList& keys) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    // Writes every pair as WriteString would, into one section, in one
    // rewrite of the file; a later pair of the same key wins. When any name
    // is refused, nothing is written. An empty list writes nothing.
    void WriteStrings(const QString& section, const QList<QPair<QString, QString>>& keyValues);
    void WriteInteger(const QString& section, const QString& key, int value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    // Renames a key and gives it a new value where it stands; no other entry
    // changes (IniDocument::withEntryReplaced). Names are refused as by
    // WriteString.
    ReplaceOutcome ReplaceKey(const QString& section, const QString& key, const QString& newKey, const QString& value);
    // Moves a key within its section, or a section within the file, to place
    // toIndex of its listing (IniDocument::withKeyMoved): one rewrite, every
    // other byte kept. False, with nothing written, when the key or section
    // is not listed or already stands there.
    bool MoveKey(const QString& section, const QString& key, int toIndex);
    bool MoveSection(const QString& section, int toIndex);

private:
    QString fileName_;
};

}  // namespace tolvane::ini
