#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tolvane::ini {

// The parsed bytes of one INI file, and the edits that make its next bytes.
//
// Encoding: bytes FF FE at the start mean UTF-16LE; EF BB BF at the start
// mean UTF-8 with that mark; anything else is UTF-8. The mark is kept when
// the file is rewritten. Invalid UTF-8 is read as U+FFFD and an odd last
// byte of a UTF-16LE file is no character (it is dropped on rewriting).
//
// Lines end with CR LF, LF or a lone CR. After leading spaces and tabs, a
// line is
//   - a section header when it starts with '[' and holds a ']': the name is
//     the text up to the first ']', anything after that is ignored;
//   - a comment when it starts with ';';
//   - an entry when it holds a '=': key before the first '=', value after;
//   - otherwise nothing (blank lines, a '[' without ']', text without '=').
// Section names, keys and values are read without surrounding spaces and
// tabs. Entries above the first header belong to no section.
//
// Duplicates: the first section of a name (compared without regard to case)
// is that section, and the first entry of a key within it is that entry;
// later ones are kept in the file but not seen by reads, listings or writes,
// except that removing a key removes every entry of it from the section, and
// erasing a section removes every section of that name, so that nothing
// hidden resurfaces.
//
// Edits keep the bytes of every line they do not touch; lines they add end
// with CR LF. A replaced value keeps its key's spelling and place; a new
// entry follows the last non-blank line of its section; a new section goes
// at the end of the file.
class IniDocument {
public:
    explicit IniDocument(const QByteArray& bytes = {});
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;

    // Builds name indexes so that later lookups take constant time; for a
    // document that is kept and read many times.
    void buildIndex();

    // Names spelled as in the file, in file order, each once, up to the first
    // empty name.
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;

    // The value without one pair of enclosing quotes, cut to
    // kMaxValueLength; nothing when the section or entry is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // The file's bytes after the edit. Names must be normalized and storable
    // (IniText.h); a value must hold no line break.
    QByteArray withValue(const QString& section, const QString& key, const QString& value) const;
    // Nothing when there is nothing to remove.
    std::optional<QByteArray> withoutKey(const QString& section, const QString& key) const;
    std::optional<QByteArray> withoutSection(const QString& section) const;

    // The first entry of the key becomes newKey=value in its place (what
    // stands before the key, such as indentation, stays); no other line
    // changes. Nothing when the entry is missing, when nothing changes, or
    // when another entry of the section holds newKey (a rename only in
    // letter case is no other entry): the two would shadow each other.
    // Names as for withValue.
    std::optional<QByteArray> withEntryReplaced(const QString& section, const QString& key, const QString& newKey,
                                                const QString& value) const;

    // Reordering: the listed key (or section) moves to place toIndex of its
    // listing (clamped to the listing), the others keeping their order.
    // Every entry of the key (every section of the name) moves, in its own
    // order, so that the one seen stays the one seen: a moved key goes
    // before the entry of the key that takes its old place, or after the
    // entry of the last one; a section likewise, with all its lines up to
    // the next header. Other lines (comments, blank lines, what lies above
    // the first header) keep their places; a moved line that ends the file
    // without a line end gets CR LF. Nothing when the key or section is not
    // listed or already stands there.
    std::optional<QByteArray> withKeyMoved(const QString& section, const QString& key, qsizetype toIndex) const;
    std::optional<QByteArray> withSectionMoved(const QString& section, qsizetype toIndex) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::ini
