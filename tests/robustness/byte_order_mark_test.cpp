// U+FEFF at the start of a name or value is a character like any other: only
// the file's own leading mark is not text. Found by fuzz_ini_roundtrip: a
// value written as "\uFEFF..." read back without its first character.

#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using tolvane::ini::TIniFile;

const QString kMark(QChar(0xFEFF));

struct FileStart {
    const char* name;
    QByteArray bytes;
};

class ByteOrderMarkText : public ::testing::TestWithParam<FileStart> {};

TEST_P(ByteOrderMarkText, LeadingMarkInNamesAndValuesReadsBack)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("config.ini"));
    if (!GetParam().bytes.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }

    TIniFile ini(path);
    const QString section = kMark + QStringLiteral("Tools");
    const QString key = kMark + QStringLiteral("Editor");
    const QString value = kMark + QStringLiteral("/usr/bin/vi");
    ini.WriteString(section, key, value);

    QStringList names;
    ini.ReadSections(names);
    EXPECT_EQ(names, QStringList{section});
    ini.ReadSection(section, names);
    EXPECT_EQ(names, QStringList{key});
    EXPECT_EQ(ini.ReadString(section, key, QString()), value);
    // Names keep their mark: without it they name something else.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("none")),
              QStringLiteral("none"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, ByteOrderMarkText,
                         ::testing::Values(FileStart{"new_file", {}},
                                           FileStart{"utf8_with_mark", QByteArray("\xEF\xBB\xBF")},
                                           FileStart{"utf16le", QByteArray("\xFF\xFE")}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
