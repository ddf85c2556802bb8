/*
 * Builds and parses startup-notification texts: ids ending in the user time, escaped KEY=value
 * messages, and those messages cut into padded chunks.
 */
#include "windowsystem/StartupNotification.h"

namespace tolvane::windowsystem {

namespace {

constexpr qsizetype kChunkSize = 20;

QByteArray escaped(const QString& value)
{
    QByteArray text;
    // Goes byte by byte over UTF-8; every byte of a multibyte character is above 0x7F, so only
    // ASCII characters get escaped.
    for (const char c : value.toUtf8()) {
        if (c == ' ' || c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

}  // namespace

QString startupId(qint64 processId, int launchNumber, quint32 userTime)
{
    return QStringLiteral("tolvane-%1-%2_TIME%3").arg(processId).arg(launchNumber).arg(userTime);
}

std::optional<quint32> startupIdTime(const QString& id)
{
    const qsizetype at = id.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return std::nullopt;
    const QStringView digits = QStringView(id).sliced(at + 5);
    bool ok = false;
    const quint32 time = digits.toUInt(&ok);
    // The leading-digit test refuses text that does not start with a digit even where toUInt
    // parses it; "_TIME1234" gives 1234, a bare "_TIME" gives nothing.
    if (!ok || digits.isEmpty() || !digits.front().isDigit())
        return std::nullopt;
    return time;
}

QByteArray startupMessage(const QByteArray& kind, const QList<QPair<QByteArray, QString>>& keys)
{
    QByteArray message = kind + ':';
    for (const auto& [key, value] : keys)
        message += ' ' + key + '=' + escaped(value);
    message += '\0';
    return message;
}

QList<QByteArray> startupMessageChunks(const QByteArray& message)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < message.size(); at += kChunkSize) {
        QByteArray chunk = message.mid(at, kChunkSize);
        // A 45-byte message gives three chunks, the last holding 5 bytes and 15 NULs; an empty one
        // gives none.
        chunk.append(kChunkSize - chunk.size(), '\0');
        chunks.append(chunk);
    }
    return chunks;
}

}  // namespace tolvane::windowsystem
