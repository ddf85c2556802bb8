/*
 * Tests icon support. ensureIconTheme replaces an empty or hicolor theme with Adwaita, puts
 * /usr/share/icons on the search path, and keeps any other chosen theme. iconForPath picks an icon
 * by what a path is: a folder, an executable, a content type, or a desktop entry's Icon.
 * browserPath finds the default HTTP handler's desktop entry. Tests change QIcon's global theme
 * settings, and IconForPathTest restores the fallback search paths after each test.
 */
#include "shell/icons/Icons.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

// Overwrites the file; the test fails if it cannot open it.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(IconThemeTest, BareSessionGetsAFullTheme)
{
    for (const char* bare : {"", "hicolor"}) {
        QIcon::setThemeName(QString::fromUtf8(bare));
        // Clearing the search paths too checks that ensureIconTheme restores them, not only the
        // name.
        QIcon::setThemeSearchPaths({});
        ensureIconTheme();
        EXPECT_EQ(QIcon::themeName(), "Adwaita") << bare;
        EXPECT_TRUE(QIcon::themeSearchPaths().contains("/usr/share/icons")) << bare;
        // folder must load, so the theme is usable and not just named.
        EXPECT_FALSE(QIcon::fromTheme("folder").isNull()) << bare;
    }
}

TEST(IconThemeTest, ChosenThemeIsKept)
{
    // A chosen name stays as it is, even a made-up one.
    QIcon::setThemeName("SomeChosenTheme");
    ensureIconTheme();
    EXPECT_EQ(QIcon::themeName(), "SomeChosenTheme");
}

class IconForPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // Starting from hicolor makes ensureIconTheme switch to Adwaita, so every test here sees
        // that theme.
        QIcon::setThemeName("hicolor");
        ensureIconTheme();
    }

    void TearDown() override { QIcon::setFallbackSearchPaths(fallbackSearchPaths); }

    QTemporaryDir directory;
    // Captured when the fixture is built, before SetUp, so TearDown undoes the folder a test
    // appends.
    const QStringList fallbackSearchPaths = QIcon::fallbackSearchPaths();
};

struct NamedIconCase {
    QString path;
    QString expectedName;
};

TEST_F(IconForPathTest, ThemedIconFollowsWhatThePathIs)
{
    const QString executable = directory.filePath("tool");
    // Any executable file serves here; the recording target is never written.
    launchtest::writeRecordingScript(executable, directory.filePath("unused"));
    const QString plain = directory.filePath("notes.txt");
    writeText(plain, "text\n");
    const QString page = directory.filePath("page.html");
    writeText(page, "<html><body>x</body></html>\n");
    // The entry's icon is the test's own, found beside the theme: which names
    // Adwaita draws in colour changes between releases.
    QPixmap calendar(16, 16);
    calendar.fill(Qt::blue);
    ASSERT_TRUE(calendar.save(directory.filePath("tolvane-test-calendar.png")));
    // Appending the test folder to the fallback paths lets tolvane-test-calendar.png be found by
    // name without installing it in a theme.
    QIcon::setFallbackSearchPaths(fallbackSearchPaths + QStringList{directory.path()});
    const QString themedEntry = directory.filePath("themed.desktop");
    writeText(themedEntry, "[Desktop Entry]\nType=Application\nName=t\nExec=t\nIcon=tolvane-test-calendar\n");
    const QString iconlessEntry = directory.filePath("iconless.desktop");
    writeText(iconlessEntry, "[Desktop Entry]\nType=Application\nName=t\nExec=t\n");
    const QString unknownIconEntry = directory.filePath("unknown.desktop");
    writeText(unknownIconEntry, "[Desktop Entry]\nType=Application\nName=t\nExec=t\nIcon=no-such-icon-anywhere\n");

    // Entries with no Icon key, or one no theme holds, fall back to their content type's icon,
    // text-x-generic.
    const NamedIconCase cases[] = {
        {directory.path(), "folder"},
        {executable, "application-x-executable"},
        {page, "text-html"},
        {plain, "text-x-generic"},  // text-plain is not in the theme: the generic name is
        {themedEntry, "tolvane-test-calendar"},
        {iconlessEntry, "text-x-generic"},
        {unknownIconEntry, "text-x-generic"},
    };
    for (const NamedIconCase& c : cases) {
        const QIcon icon = iconForPath(c.path);
        EXPECT_FALSE(icon.isNull()) << c.path.toStdString();
        EXPECT_EQ(icon.name(), c.expectedName) << c.path.toStdString();
    }
}

TEST_F(IconForPathTest, DesktopEntryIconMayBeAnAbsoluteFile)
{
    const QString iconFile = directory.filePath("own.png");
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    ASSERT_TRUE(pixmap.save(iconFile));
    const QString entry = directory.filePath("own.desktop");
    writeText(entry, ("[Desktop Entry]\nType=Application\nName=t\nExec=t\nIcon=" + iconFile + "\n").toUtf8());

    const QIcon icon = iconForPath(entry);
    ASSERT_FALSE(icon.isNull());
    // The centre pixel is red only if the named file itself was loaded, not an icon found by name.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(IconForPathTest, MissingPathsAndUrlsHaveNoIcon)
{
    // An empty path, a missing file and URL-like strings all give a null icon.
    for (const QString& path : {QString(), directory.filePath("missing.txt"), QString("http://example.org"),
                                QString("www.example.org"), QString("mailto:someone@example.org")})
        EXPECT_TRUE(iconForPath(path).isNull()) << path.toStdString();
}

TEST(BrowserPathTest, IsTheDesktopEntryOfTheDefaultHttpHandler)
{
    // Compares with the entry of the recording handler the test environment provides.
    EXPECT_EQ(browserPath(), launchtest::recordingHandlerEntry());
}

TEST(BrowserPathTest, FallsBackWhenNoHandlerExists)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing home and every XDG variable at an empty folder leaves no handler to find.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        environment.insert(variable, empty.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    // A child process starts with the changed environment; the probe writes no newline, so its
    // output compares exactly.
    probe.start(TOLVANE_BROWSER_PATH_PROBE, {});
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_EQ(probe.exitCode(), 0);
    // With no handler found, the answer is the fixed /usr/bin/x-www-browser.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), "/usr/bin/x-www-browser");
}

}  // namespace
}  // namespace tolvane::shell
