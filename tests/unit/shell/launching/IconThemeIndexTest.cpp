#include "shell/icons/IconThemeIndex.h"
#include "shell/icons/GtkIconCache.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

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
    EXPECT_EQ(QSet<QByteArrayView>(cache->directories().begin(), cache->directories().end()),
              (QSet<QByteArrayView>{"16x16/apps", "scalable/mimetypes"}));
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

// An index in gtk-update-icon-cache's format as a hostile hand may craft
// it: one hash bucket whose chain holds `chainLength` icons named
// `sharedName`, then one named `lastIcon` where that is not empty; and a
// folder list naming `sharedName` `directoryCount` times. Every entry points
// at the one copy of each name.
struct CraftedIndex {
    QByteArray sharedName;
    quint32 chainLength = 0;
    QByteArray lastIcon;
    quint32 directoryCount = 0;
    bool circular = false;  // the chain's last entry leads back to its first
};

QByteArray craftedIndex(const CraftedIndex& shape)
{
    QByteArray bytes(12, '\0');
    const auto at = [&] { return static_cast<quint32>(bytes.size()); };
    const auto append = [&](quint32 word) {
        char bigEndian[4];
        qToBigEndian(word, bigEndian);
        bytes.append(bigEndian, 4);
    };
    const quint32 sharedNameAt = at();
    bytes += shape.sharedName + '\0';
    const quint32 lastIconAt = at();
    bytes += shape.lastIcon + '\0';
    const quint32 noImagesAt = at();
    append(0);

    const quint32 icons = shape.chainLength + (shape.lastIcon.isEmpty() ? 0 : 1);
    const quint32 hashAt = at();
    append(1);
    append(icons == 0 ? 0xFFFFFFFF : hashAt + 8);
    for (quint32 icon = 0; icon < icons; ++icon) {
        const quint32 chainEnd = shape.circular ? hashAt + 8 : 0xFFFFFFFF;
        append(icon + 1 < icons ? at() + 12 : chainEnd);
        append(icon < shape.chainLength ? sharedNameAt : lastIconAt);
        append(noImagesAt);
    }

    const quint32 listAt = at();
    append(shape.directoryCount);
    for (quint32 directory = 0; directory < shape.directoryCount; ++directory)
        append(sharedNameAt);

    qToBigEndian(quint32{0x00010000}, bytes.data());  // version 1.0
    qToBigEndian(hashAt, bytes.data() + 4);
    qToBigEndian(listAt, bytes.data() + 8);
    return bytes;
}

TEST(GtkIconCacheBoundsTest, LookUpWorkIsBoundedByTheAskedName)
{
    // Each entry of the chain costs its two words and the asked name's bytes
    // and end, whatever the name it points at: here one of a mebibyte.
    const QByteArray longName(1 << 20, 'a');
    constexpr quint32 longest = GtkIconCache::kLongestChain;
    const struct {
        const char* situation;
        CraftedIndex shape;
        QByteArray asked;
        bool mayHold;
    } cases[] = {
        {"found at the end of the longest chain", {longName, longest - 1, "text-plain"}, "text-plain", true},
        {"missing from the longest chain", {longName, longest, {}}, "text-plain", false},
        {"a prefix of every name in the chain", {longName, longest, {}}, "aaaa", false},
        {"a chain past the longest", {longName, 4 * longest, "text-plain"}, "text-plain", true},
        {"a chain in a circle", {longName, 2, {}, 0, true}, "text-plain", true},
    };
    for (const auto& c : cases) {
        const std::optional<GtkIconCache> cache = GtkIconCache::read(craftedIndex(c.shape));
        ASSERT_TRUE(cache) << c.situation;
        GtkIconCache::Work work;
        EXPECT_EQ(cache->mayHold(c.asked, &work), c.mayHold) << c.situation;
        EXPECT_LE(work.bytesRead, 4 + longest * (2 * 4 + c.asked.size() + 1)) << c.situation;
    }
}

TEST(GtkIconCacheBoundsTest, FolderListWorkIsBoundedByItsLimits)
{
    // Whatever the reader keeps of the folder list it has read, so the bound
    // on what it reads bounds what it keeps too.
    constexpr quint32 most = GtkIconCache::kMostDirectories;
    constexpr qsizetype longest = GtkIconCache::kLongestDirectoryName;
    const struct {
        const char* situation;
        CraftedIndex shape;
        bool readable;
    } cases[] = {
        {"a quarter million folders naming one mebibyte", {QByteArray(1 << 20, 'a'), 0, {}, 250'000}, false},
        {"one folder more than the most", {"16x16/apps", 0, {}, most + 1}, false},
        {"folder names past the longest", {QByteArray(longest + 1, 'a'), 0, {}, most}, false},
        {"the most folders of the longest name", {QByteArray(longest, 'a'), 0, {}, most}, true},
    };
    for (const auto& c : cases) {
        GtkIconCache::Work work;
        const std::optional<GtkIconCache> cache = GtkIconCache::read(craftedIndex(c.shape), &work);
        EXPECT_EQ(cache.has_value(), c.readable) << c.situation;
        if (cache) {
            ASSERT_EQ(cache->directories().size(), c.shape.directoryCount) << c.situation;
            EXPECT_EQ(cache->directories().back(), c.shape.sharedName) << c.situation;
        }
        // The header, the hash table's size and last bucket, the folder count
        // and each folder's offset and name.
        EXPECT_LE(work.bytesRead, 6 * 4 + most * (4 + longest + 1)) << c.situation;
    }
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
        {"an index listing more folders than any theme has",
         [](const ThemeTree& tree) {
             writeFile(tree.folder("Main") + "/icon-theme.cache",
                       craftedIndex({"16x16/apps", 0, {}, GtkIconCache::kMostDirectories + 1}));
         },
         false},
        {"an index whose chains run past the longest",
         [](const ThemeTree& tree) {
             writeFile(tree.folder("Main") + "/icon-theme.cache",
                       craftedIndex({"main-only", 2 * GtkIconCache::kLongestChain, {}, 1}));
         },
         false},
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
