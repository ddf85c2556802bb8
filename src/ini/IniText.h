#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Text rules of the INI engine: how names are compared, which names and
// values may be stored, how a value and an integer are read. Pure functions.
namespace tolvane::ini {

// Longest text a read returns, in UTF-16 code units.
inline constexpr qsizetype kMaxValueLength = 2047;

// A name as the engine stores and compares it: every CR and LF becomes a
// space (so a name can never end a line), then spaces and tabs at both ends
// are dropped, as they are when the file is read.
QString normalizedName(const QString& name);

// The key under which names are compared without regard to letter case:
// simple Unicode case folding, code point by code point ("Ä" equals "ä").
QString foldedName(QStringView name);

// A normalized key can be stored when its line reads back as this entry and
// nothing else: no '=' in it, and it does not start with '[' (a section
// header) or ';' (a comment).
bool isStorableKey(QStringView normalizedKey);

// A normalized section name can be stored when it holds no ']', which would
// end the header early.
bool isStorableSection(QStringView normalizedSection);

// A value as it is stored: every CR and LF becomes a space, so that a value
// can never start another line. Nothing else changes.
QString storableValue(const QString& value);

// Cuts text to kMaxValueLength code units, never leaving half a surrogate pair.
QString cutToMaxValueLength(QString text);

// The integer a value reads as, or nothing. Strict: "0x"/"0X" followed by one
// or more hexadecimal digits, or an optional '-' followed by one or more
// decimal digits (ASCII only); no sign but that '-', no blanks, nothing after
// the digits. The number must lie in the signed 32-bit range, so 0x7FFFFFFF
// is the largest hexadecimal text and 0xFFFFFFFF reads as nothing.
std::optional<int> parseProfileInteger(QStringView text);

}  // namespace tolvane::ini
