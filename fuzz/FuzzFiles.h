#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace tolvane::fuzz {

// One scratch directory per fuzzing process under TMPDIR (scripts/fuzz points
// it at memory: the engine flushes every write, which a disk makes slow).
inline const QString& scratchDirectory()
{
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/tolvane-fuzz-XXXXXX"));
    if (!directory.isValid())
        std::abort();
    static const QString path = directory.path();
    return path;
}

// Replaces the file with bytes; a scratch file that cannot be written is a
// broken harness, not a finding.
inline void writeScratchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray readScratchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

}  // namespace tolvane::fuzz
