#include "shell/icons/Icons.h"

#include "shell/icons/IconThemeIndex.h"
#include "shell/launching/DesktopEntry.h"
#include "shell/launching/Gio.h"
#include "shell/launching/TargetOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace tolvane::shell {

namespace {

const QString kSystemIconDirectory = QStringLiteral("/usr/share/icons");
const QString kFallbackTheme = QStringLiteral("Adwaita");

bool themeInstalled(const QStringList& searchPaths, const QString& theme)
{
    for (const QString& directory : searchPaths) {
        if (QFileInfo::exists(directory + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// The theme's icon of this name. A name no theme's index holds is not looked
// up: the toolkit's search for it would read every parent theme on the way.
QIcon themeIcon(const QString& name)
{
    return IconThemeIndex::current().mayHold(name) ? QIcon::fromTheme(name) : QIcon();
}

// The theme's icon for a content type. A name the theme lacks is looked up
// anew (through every theme folder) at each call, and many types' own names
// are lacking (text-plain, image-png ...), so the answer is kept per type for
// the run; only the user-interface thread asks.
QIcon contentTypeIcon(const QString& path)
{
    static QHash<QString, QIcon> iconsByType;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const auto known = iconsByType.constFind(type.name());
    if (known != iconsByType.constEnd())
        return *known;
    QIcon icon = themeIcon(type.iconName());
    if (icon.isNull())
        icon = themeIcon(type.genericIconName());
    iconsByType.insert(type.name(), icon);
    return icon;
}

// An Icon key holds either an absolute file or a theme name.
QIcon desktopEntryIcon(const QString& path)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry || entry->icon.isEmpty())
        return {};
    if (entry->icon.startsWith(u'/'))
        return QFileInfo(entry->icon).isFile() ? QIcon(entry->icon) : QIcon();
    return themeIcon(entry->icon);
}

}  // namespace

void ensureIconTheme()
{
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != u"hicolor")
        return;
    QStringList searchPaths = QIcon::themeSearchPaths();
    if (!searchPaths.contains(kSystemIconDirectory)) {
        searchPaths << kSystemIconDirectory;
        QIcon::setThemeSearchPaths(searchPaths);
    }
    if (themeInstalled(searchPaths, kFallbackTheme))
        QIcon::setThemeName(kFallbackTheme);
}

QIcon iconForPath(const QString& path)
{
    const FileFacts facts = fileFacts(path);
    if (!facts.exists)
        return {};
    switch (classifyTarget(path, facts)) {
    case TargetKind::Folder:
        return themeIcon(QStringLiteral("folder"));
    case TargetKind::Executable:
        return themeIcon(QStringLiteral("application-x-executable"));
    case TargetKind::DesktopEntry: {
        // An entry without a usable icon still shows as a desktop entry file.
        const QIcon icon = desktopEntryIcon(path);
        return icon.isNull() ? contentTypeIcon(path) : icon;
    }
    case TargetKind::OtherFile:
        return contentTypeIcon(path);
    case TargetKind::Nothing:
    case TargetKind::WebAddress:
    case TargetKind::OtherUrl:
        return {};
    }
    return {};
}

QString browserPath()
{
    QString path;
    const Gio* api = gio();
    if (GAppInfo* handler = api != nullptr ? api->app_info_get_default_for_uri_scheme("http") : nullptr) {
        if (api->type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(handler),
                                          api->desktop_app_info_get_type())) {
            if (const char* file = api->desktop_app_info_get_filename(reinterpret_cast<GDesktopAppInfo*>(handler)))
                path = QFile::decodeName(file);
        }
        api->object_unref(handler);
    }
    return path.isEmpty() ? QStringLiteral("/usr/bin/x-www-browser") : path;
}

}  // namespace tolvane::shell
