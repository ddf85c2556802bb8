/*
 * Checks installedApplications, which scans application directories in the order given and returns
 * the entries to show, and localeKeys, which turns a locale into a list of fallback keys. Each
 * fixture test writes desktop files under a temporary root and calls installedApplications with
 * the user and system directories, a list of locale keys and a list of current desktops. It then
 * compares the returned names, or names with relative paths, in the order returned. The first test
 * covers hidden, overridden, broken and localised entries; the second covers desktop filters and
 * TryExec.
 */
#include "shell/launching/InstalledApplications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

// Two application directories, the user's first, as the XDG rules order them.
class InstalledApplicationsTest : public ::testing::Test {
protected:
    // Makes the parent directories first, so nested paths such as system/kde/term.desktop can be
    // written.
    void write(const QString& relativePath, const QByteArray& text)
    {
        const QString path = root_.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds a minimal runnable entry whose Exec is /usr/bin/ plus the lower-cased name, so "Web
    // Browser" gives "Exec=/usr/bin/web browser"; extra keys go after Exec and must end in their
    // own newline.
    static QByteArray entry(const QByteArray& name, const QByteArray& extra = {})
    {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/" + name.toLower() + "\n" + extra;
    }

    QString path(const QString& relativePath) const { return root_.filePath(relativePath); }
    // The user directory comes first, so where the user and the system have an entry of the same
    // id, the user's copy is the one used.
    QStringList directories() const { return {path("user"), path("system")}; }

    QTemporaryDir root_;
};

TEST_F(InstalledApplicationsTest, ListsShownApplicationsOncePerIdSortedWithLocalisedNames)
{
    // With the keys of zh_CN.UTF-8, Name[zh_CN] is preferred to Name[zh]; mail has only Name[zh],
    // so it falls back to that, and Name[de] is ignored.
    write("system/editor.desktop", entry("Editor", "Name[zh_CN]=编辑器\nName[zh]=编辑\n"));
    write("system/mail.desktop", entry("Mail", "Name[zh]=邮件\nName[de]=Post\n"));
    write("system/browser.desktop", entry("Browser"));
    write("system/kde/term.desktop", entry("Term"));
    write("system/settings.desktop", entry("Settings", "NoDisplay=true\n"));
    write("user/gone.desktop", entry("Gone", "Hidden=true\n"));
    // The user's copy is Hidden=true, so "Gone" is missing from the list entirely, not taken from
    // this system copy.
    write("system/gone.desktop", entry("Gone"));
    // The user's copy of an entry stands in for the system's.
    write("user/browser.desktop", entry("Web Browser"));
    // Broken: no main group, no name, an Exec that cannot run, no application.
    write("system/nogroup.desktop", "Name=Nothing\n");
    // Missing Name; the next entry has an unbalanced quote in Exec, the one after is Type=Link,
    // and readme.txt lacks the .desktop suffix. None of them may be listed.
    write("system/noname.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/x\n");
    write("system/badexec.desktop", "[Desktop Entry]\nType=Application\nName=Bad\nExec=\"open quote\n");
    write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=http://example.org/\n");
    write("system/readme.txt", entry("NotAnEntry"));

    const QList<InstalledApplication> applications =
        installedApplications(directories(), localeKeys(QStringLiteral("zh_CN.UTF-8")), {});
    QStringList listed;
    for (const InstalledApplication& application : applications)
        listed << application.name + " " + QDir(root_.path()).relativeFilePath(application.filePath);
    // Sorted by the shown name, so the Latin names come before the localised ones. Settings is
    // absent for NoDisplay, and term is found inside a subdirectory.
    EXPECT_EQ(listed, QStringList({"Term system/kde/term.desktop", "Web Browser user/browser.desktop",
                                   "编辑器 system/editor.desktop", "邮件 system/mail.desktop"}));
}

// An entry with OnlyShowIn is shown only when one of the current desktops is in its list, and one
// with NotShowIn is hidden only when one of them is. TryExec is checked as a program on the search
// path, or as a path when it is absolute.
TEST_F(InstalledApplicationsTest, LeavesOutEntriesForOtherDesktopsAndThoseWhoseProgramIsMissing)
{
    write("system/everywhere.desktop", entry("Everywhere"));
    write("system/kde-only.desktop", entry("KdeOnly", "OnlyShowIn=KDE;\n"));
    write("system/gnome-only.desktop", entry("GnomeOnly", "OnlyShowIn=GNOME;Unity;\n"));
    write("system/not-gnome.desktop", entry("NotGnome", "NotShowIn=GNOME;\n"));
    write("system/installed.desktop", entry("Installed", "TryExec=sh\n"));
    write("system/absolute.desktop", entry("Absolute", "TryExec=/bin/sh\n"));
    write("system/missing.desktop", entry("Missing", "TryExec=tolvane-no-such-program\n"));
    write("system/missing-path.desktop", entry("MissingPath", "TryExec=/nonexistent/program\n"));

    const struct {
        const char* session;
        QStringList desktops;
        QStringList shown;
    } cases[] = {
        {"GNOME", {"GNOME"}, {"Absolute", "Everywhere", "GnomeOnly", "Installed"}},
        {"Ubuntu's GNOME", {"ubuntu", "GNOME"}, {"Absolute", "Everywhere", "GnomeOnly", "Installed"}},
        {"KDE", {"KDE"}, {"Absolute", "Everywhere", "Installed", "KdeOnly", "NotGnome"}},
        {"no desktop named", {}, {"Absolute", "Everywhere", "Installed", "NotGnome"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        QStringList shown;
        // Empty locale keys, so the unlocalised Name is what is compared.
        for (const InstalledApplication& application : installedApplications(directories(), {}, c.desktops))
            shown << application.name;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(LocaleKeys, MostSpecificFirstWithoutTheEncoding)
{
    // The encoding is dropped and the modifier kept, giving keys from the most specific (language,
    // country and modifier) to the language alone; "C" yields no keys.
    EXPECT_EQ(localeKeys("sr_RS.UTF-8@latin"), QStringList({"sr_RS@latin", "sr_RS", "sr@latin", "sr"}));
    EXPECT_EQ(localeKeys("de_DE"), QStringList({"de_DE", "de"}));
    EXPECT_EQ(localeKeys("C"), QStringList());
}

}  // namespace
}  // namespace tolvane::shell
