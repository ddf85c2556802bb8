/*
 * Shared test support for the INI tests. It provides Google Test printers so that failing
 * `QString`, `QByteArray` and `QStringList` comparisons show readable values, a UTF-16LE encoder
 * that adds a byte-order mark, and the `IniFileTest` fixture. The fixture owns a temporary
 * directory, builds the path of the file under test, writes and reads its raw bytes, and lists the
 * directory.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// The printers sit in Qt's namespace so that Google Test finds them through argument-dependent
// lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// Percent-encoding shows control and non-ASCII bytes as %XX, while space, brackets, '=' and ';'
// stay literal for readable INI text.
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toPercentEncoding(" []=;").toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(u'|').toStdString() << '}';
}
QT_END_NAMESPACE

namespace tolvane::ini::testing {

// Writes the mark FF FE, then each UTF-16 code unit low byte first; for example, 'Ä' (U+00C4)
// becomes C4 00. A character outside the BMP yields its two surrogate units.
inline QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A temporary directory holding the file under test.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("config.ini")) const { return dir_.filePath(name); }

    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("config.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Returns `std::nullopt` when the file cannot be opened, so tests can tell a missing file
    // apart from an empty one.
    std::optional<QByteArray> readBytes(const QString& name = QStringLiteral("config.ini")) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    QStringList directoryEntries() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // `QTemporaryDir` removes the directory and its contents when the fixture is destroyed, so
    // each test starts empty.
    QTemporaryDir dir_;
};

}  // namespace tolvane::ini::testing
