/*
 * Checks translation discovery: translationLanguages lists the language of each tolvane_*.qm file
 * in a folder, and translationsDirectory prefers a translations folder beside the program over the
 * prefix's share/tolvane/translations.
 */
#include "shell/language/Translations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tolvane::shell::translationLanguages;
using tolvane::shell::translationsDirectory;

// Creates an empty file; the QFile closes it on return.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(TranslationFiles, EachCompiledTranslationIsALanguage)
{
    const QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Only the two tolvane_*.qm files count; a .ts source, a qtbase_ catalogue and a .qm.part file
    // are not languages.
    for (const char* name :
         {"tolvane_en.qm", "tolvane_pt_BR.qm", "tolvane_de.ts", "qtbase_fr.qm", "tolvane_nl.qm.part"})
        touch(directory.filePath(QLatin1String(name)));
    QStringList languages = translationLanguages(directory.path());
    // Sorted so the directory listing order does not matter.
    languages.sort();
    EXPECT_EQ(languages, (QStringList{QStringLiteral("en"), QStringLiteral("pt_BR")}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(translationLanguages(directory.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(TranslationFiles, AFolderBesideTheProgramComesFirst)
{
    const QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The trailing slash lets the test append translations directly; the prefix is root, two
    // levels up.
    const QString program = root.filePath(QStringLiteral("libexec/tolvane/"));
    ASSERT_TRUE(QDir().mkpath(program));
    // Installed: the prefix's share/tolvane/translations.
    EXPECT_EQ(translationsDirectory(program), root.filePath(QStringLiteral("share/tolvane/translations")));
    // The build tree or a portable copy: a translations folder beside it.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("translations")));
    EXPECT_EQ(translationsDirectory(program), program + QStringLiteral("translations"));
}

}  // namespace
