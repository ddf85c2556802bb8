#include "shell/IconThemeIndex.h"
#include "shell/GtkIconCache.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

namespace tolvane::shell {
namespace {

void writeFile(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A theme folder whose subfolders hold empty icon files of the given names.
void makeTheme(const QString& folder, const std::map<QString, QStringList>& iconsBySubfolder,
               const QString& inherits = {})
{
    QByteArray index = "[Icon Theme]\nName=Test\n";
    if (!inherits.isEmpty())
        index += "Inherits=" + inherits.toUtf8() + "\n";
    QStringList subfolders;
    for (const auto& [subfolder, icons] : iconsBySubfolder)
        subfolders << subfolder;
    index += "Directories=" + subfolders.join(u',').toUtf8() + "\n";
    for (const auto& [subfolder, icons] : iconsBySubfolder) {
        index += "\n[" + subfolder.toUtf8() + "]\nSize=16\nType=Fixed\n";
        for (const QString& icon : icons)
            writeFile(folder + u'/' + subfolder + u'/' + icon);
    }
    writeFile(folder + QStringLiteral("/index.theme"), index);
}

void writeIndex(const QString& themeFolder)
{
    QProcess tool;
    tool.start(QStringLiteral("gtk-update-icon-cache"), {"--force", "--quiet", themeFolder});
    ASSERT_TRUE(tool.waitForFinished()) << "gtk-update-icon-cache is missing";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a file or folder look changed an hour after everything else.
void touchLater(const QString& path)
{
    std::filesystem::last_write_time(path.toStdString(),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
}

class GtkIconCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        makeTheme(theme(), {{"16x16/apps", {"alpha.png", "beta-gamma.png"}},
                            {"scalable/mimetypes", {"text-x-generic.svg", "alpha.svg"}}});
        writeIndex(theme());
        bytes = readAll(theme() + QStringLiteral("/icon-theme.cache"));
        ASSERT_FALSE(bytes.isEmpty());
    }

    QString theme() const { return directory.filePath("Test"); }

    QTemporaryDir directory;
    QByteArray bytes;
};

TEST_F(GtkIconCacheTest, AnswersWhatTheToolWrote)
{
    const std::optional<GtkIconCache> cache = GtkIconCache::read(bytes);
    ASSERT_TRUE(cache);
    EXPECT_EQ(QSet<QByteArray>(cache->directories().begin(), cache->directories().end()),
              (QSet<QByteArray>{"16x16/apps", "scalable/mimetypes"}));
    for (const char* held : {"alpha", "beta-gamma", "text-x-generic"})
        EXPECT_TRUE(cache->mayHold(held)) << held;
    for (const char* missing : {"beta", "gamma", "text-plain", "text", "alph", "alphaa", "Alpha", ""})
        EXPECT_FALSE(cache->mayHold(missing)) << missing;
}

TEST_F(GtkIconCacheTest, DamagedIndexStaysWithinItsBytes)
{
    // Cut short anywhere, an index that still reads never rules out a name
    // it holds. Sanitizer builds also check every read stays in bounds.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        const std::optional<GtkIconCache> cache = GtkIconCache::read(bytes.first(length));
        if (!cache)
            continue;
        for (const char* held : {"alpha", "beta-gamma", "text-x-generic"})
            EXPECT_TRUE(cache->mayHold(held)) << held << " cut at " << length;
    }
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        QByteArray damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        if (const std::optional<GtkIconCache> cache = GtkIconCache::read(damaged))
            (void)cache->mayHold("beta-gamma");
    }
    EXPECT_FALSE(GtkIconCache::read(QByteArray("\0\2\0\0\0\0\0\x0c\0\0\0\x0c", 12)));  // another version
}

// Themes laid out as the toolkit searches them: Main inherits Parent, hicolor
// comes last, and a fallback folder holds unthemed icons.
class ThemeTree {
public:
    ThemeTree()
    {
        makeTheme(folder("Main"), {{"16x16/apps", {"main-only.png", "text.png"}}}, "Parent");
        makeTheme(folder("Parent"), {{"16x16/apps", {"parent-only.png"}}});
        makeTheme(folder("hicolor"), {{"16x16/apps", {"hicolor-only.png"}}});
        for (const char* theme : {"Main", "Parent", "hicolor"})
            writeIndex(folder(theme));
        writeFile(directory_.filePath("pixmaps/pixmap-only.xpm"));
    }

    QString folder(const QString& theme) const { return directory_.filePath("icons/") + theme; }
    QString path(const QString& name) const { return directory_.filePath(name); }

    IconThemeIndex::Places places() const
    {
        return {{directory_.filePath("icons"), directory_.filePath("more-icons")},
                {"Main"},
                {directory_.filePath("pixmaps")}};
    }

private:
    QTemporaryDir directory_;
};

// Sets QIcon's theme settings for its lifetime.
class ThemeSettings {
public:
    explicit ThemeSettings(const IconThemeIndex::Places& places)
    {
        QIcon::setThemeSearchPaths(places.searchPaths);
        QIcon::setFallbackSearchPaths(places.fallbackPaths);
        QIcon::setThemeName(places.themes.first());
    }
    ~ThemeSettings()
    {
        QIcon::setThemeSearchPaths(saved_.searchPaths);
        QIcon::setFallbackSearchPaths(saved_.fallbackPaths);
        QIcon::setThemeName(saved_.themes.first());
    }
    ThemeSettings(const ThemeSettings&) = delete;
    ThemeSettings& operator=(const ThemeSettings&) = delete;

private:
    const IconThemeIndex::Places saved_{QIcon::themeSearchPaths(), {QIcon::themeName()}, QIcon::fallbackSearchPaths()};
};

// The toolkit's own answer for the same places.
bool toolkitFinds(const IconThemeIndex::Places& places, const QString& name)
{
    const ThemeSettings settings(places);
    return !QIcon::fromTheme(name).isNull();
}

TEST(IconThemeIndexTest, RulesOutOnlyWhatNoThemeHolds)
{
    const ThemeTree tree;
    const IconThemeIndex index(tree.places());
    const struct {
        const char* name;
        bool held;
    } cases[] = {
        {"main-only", true},        {"parent-only", true},  // an inherited theme
        {"hicolor-only", true},                             // the last resort of every theme
        {"text-plain", true},                               // cut at its dash, Main holds "text"
        {"pixmap-only", true},                              // an unthemed icon
        {"audio-x-nothing", false}, {"nowhere", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(index.mayHold(c.name), c.held) << c.name;
        EXPECT_EQ(toolkitFinds(tree.places(), c.name), c.held) << c.name;
    }
}

TEST(IconThemeIndexTest, FolderWithoutCurrentIndexRulesNothingOut)
{
    const struct {
        const char* situation;
        std::function<void(const ThemeTree&)> change;
        bool iconExists;
    } cases[] = {
        {"an icon added after the index was written",
         [](const ThemeTree& tree) {
             writeFile(tree.folder("Parent") + "/16x16/apps/nowhere.png");
             touchLater(tree.folder("Parent") + "/16x16/apps");
         },
         true},
        {"a theme folder changed after its index", [](const ThemeTree& tree) { touchLater(tree.folder("hicolor")); },
         false},
        {"a theme folder without an index",
         [](const ThemeTree& tree) { QFile::remove(tree.folder("Main") + "/icon-theme.cache"); }, false},
        {"a damaged index",
         [](const ThemeTree& tree) { writeFile(tree.folder("Main") + "/icon-theme.cache", "garbage"); }, false},
        {"the theme also in another search path, without an index",
         [](const ThemeTree& tree) {
             makeTheme(tree.path("more-icons/Main"), {{"16x16/apps", {"nowhere.png"}}});
         },
         true},
    };
    for (const auto& c : cases) {
        const ThemeTree tree;
        c.change(tree);
        EXPECT_TRUE(IconThemeIndex(tree.places()).mayHold(QStringLiteral("nowhere"))) << c.situation;
        EXPECT_EQ(toolkitFinds(tree.places(), QStringLiteral("nowhere")), c.iconExists) << c.situation;
    }
}

TEST(IconThemeIndexOnInstalledThemesTest, AgreesWithTheToolkitForEveryContentType)
{
    // Every name it rules out the toolkit would not find either, on the
    // themes this machine has; and content types' own names are among them.
    const ThemeSettings settings({{QStringLiteral("/usr/share/icons")}, {QStringLiteral("Adwaita")}, {}});
    const IconThemeIndex& index = IconThemeIndex::current();
    QStringList ruledOut;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        for (const QString& name : {type.iconName(), type.genericIconName()}) {
            if (index.mayHold(name))
                continue;
            ruledOut << name;
            EXPECT_TRUE(QIcon::fromTheme(name).isNull()) << qPrintable(name);
        }
    }
    EXPECT_TRUE(ruledOut.contains(QStringLiteral("text-plain")));
    EXPECT_TRUE(index.mayHold(QStringLiteral("text-x-generic")));
}

}  // namespace
}  // namespace tolvane::shell
