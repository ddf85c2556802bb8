/*
 * Turns raw feed bytes into lines, and lines back into saved-copy bytes. feedLines chains decoding
 * and splitting, and savedCopyBytes writes the result in one fixed form.
 */
#include "announcements/FeedText.h"

#include <QStringDecoder>

namespace tolvane::announcements {

QString decodeFeedBody(const QByteArray& body)
{
    // Everything from the first zero byte on is ignored.
    const qsizetype zero = body.indexOf('\0');
    // ConvertInitialBom keeps a leading byte-order mark as a character, as
    // the feed format wants; the default decoder would drop it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(zero < 0 ? body : body.first(zero));
}

QStringList splitFeedLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.sliced(start, end - start));
        // A CR followed by an LF ends a single line. So "a\r\r\nb" gives "a", "" and "b", and
        // "a\n\rb" also has an empty middle line.
        if (end < size && text[end] == u'\r')
            ++end;
        if (end < size && text[end] == u'\n')
            ++end;
        // A trailing line end adds no empty line, because the loop stops once start reaches the
        // end of the text.
        start = end;
    }
    return lines;
}

QStringList feedLines(const QByteArray& body)
{
    return splitFeedLines(decodeFeedBody(body));
}

QByteArray savedCopyBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace tolvane::announcements
