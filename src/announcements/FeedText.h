#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvane::announcements {

// The feed body as text: the bytes before the first zero byte, decoded as
// UTF-8. Invalid sequences become U+FFFD; the valid text around them is kept.
// A byte-order mark is kept as a character in front of the first line.
QString decodeFeedBody(const QByteArray& body);

// Lines ended by CR LF, LF or CR; the last line needs no line end. An empty
// text has no lines, and "a\r\n" is the one line "a".
QStringList splitFeedLines(const QString& text);

// decodeFeedBody then splitFeedLines.
QStringList feedLines(const QByteArray& body);

// The saved copy's bytes: every line in UTF-8 followed by CR LF, no byte-order mark.
QByteArray savedCopyBytes(const QStringList& lines);

}  // namespace tolvane::announcements
