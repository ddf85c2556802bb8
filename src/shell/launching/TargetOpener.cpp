/*
 * Decides what a launch target's text names and opens it by that kind. classifyTarget checks the
 * text for URLs before it asks the file system. openTarget then sends desktop entries to their
 * D-Bus activation or their Exec command, and runs executables directly. URLs, folders and other
 * files go to GIO's default application for their URI. Each route asks the optional LaunchFeedback
 * for an id before the program starts and passes that id along, so a failed start can end the
 * feedback.
 */
#include "shell/launching/TargetOpener.h"

#include "shell/launching/DBusActivation.h"
#include "shell/launching/DesktopEntry.h"
#include "shell/launching/Gio.h"
#include "shell/launching/GioLaunchContext.h"
#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/Log.h"
#include "shell/launching/ProgramStart.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tolvane::shell {

namespace {

// Compares a prefix in ASCII letter case only, so that no other character
// folds into a scheme's letters.
bool startsWithAsciiCaseless(const QString& text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = c - u'A' + u'a';
        if (c != char16_t(prefix[i].unicode()))
            return false;
    }
    return true;
}

bool isWww(const QString& target)
{
    return startsWithAsciiCaseless(target, QLatin1StringView("www."));
}

bool isWebAddress(const QString& target)
{
    return startsWithAsciiCaseless(target, QLatin1StringView("http://"))
           || startsWithAsciiCaseless(target, QLatin1StringView("https://")) || isWww(target);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A URL scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
bool beginsWithScheme(const QString& text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u':')
            return true;
        // Any other character before the colon, such as a space or '/', ends the scan, so "a b:c"
        // is not a URL.
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

QByteArray fileUri(const Gio& api, const QString& path)
{
    GFile* file = api.file_new_for_path(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData());
    gchar* uri = api.file_get_uri(file);
    QByteArray result(uri);
    // The URI string and the GFile are released here after the bytes are copied into result.
    g_free(uri);
    api.object_unref(file);
    return result;
}

// The URI a target opens by: a web address (one that begins "www." as an
// http address), another URL as it stands, a file or folder by its file URI.
QByteArray uriOf(const Gio& api, const QString& target, TargetKind kind)
{
    if (kind == TargetKind::WebAddress && isWww(target))
        return "http://" + target.toUtf8();
    if (kind == TargetKind::WebAddress || kind == TargetKind::OtherUrl)
        return target.toUtf8();
    return fileUri(api, target);
}

QString beginLaunch(LaunchFeedback* feedback, const LaunchDescription& program)
{
    // Without feedback the id is empty, so no launch-id variables are set and startOrEndFeedback
    // never calls launchFailed on the null pointer.
    return feedback != nullptr ? feedback->beginLaunch(program) : QString();
}

// Hands the target's URI to the user's default application for it; GIO,
// which knows that application, is loaded here when first needed. Opening a
// target is fire-and-forget for every caller, so a failure is only logged.
void openWithDefaultApplication(const QString& target, TargetKind kind, LaunchFeedback* feedback)
{
    const Gio* api = gio();
    if (api == nullptr) {
        qCWarning(lcLaunching).noquote() << "no application opened" << target << ": GIO is missing";
        return;
    }
    const QByteArray uri = uriOf(*api, target, kind);
    // The feedback's name for the launch is the URI itself, since no desktop entry describes the
    // handler here.
    GAppLaunchContext* context =
        newLaunchContext(*api, feedback, beginLaunch(feedback, {.name = QString::fromUtf8(uri)}));
    GError* error = nullptr;
    if (!api->app_info_launch_default_for_uri(uri.constData(), context, &error)) {
        qCWarning(lcLaunching).noquote() << "no application opened" << QString::fromUtf8(uri) << ":"
                                         << QString::fromUtf8(error->message);
        g_clear_error(&error);
    }
    // The context is released whether or not the launch succeeded.
    api->object_unref(context);
}

// startDetached runs the file itself (no shell) in a grandchild, so nothing
// is left for this process to reap.
void startExecutable(const QFileInfo& file, LaunchFeedback* feedback)
{
    const QString program = file.absoluteFilePath();
    // An empty working directory leaves the program in this process's current directory; the
    // feedback's description carries only the file name and the full path.
    startOrEndFeedback({program}, {}, beginLaunch(feedback, {.name = file.fileName(), .binary = program}), feedback);
}

// The launch feedback's picture of an entry: its name, icon and id.
LaunchDescription describe(const DesktopEntry& entry, const QString& path, const QString& binary)
{
    // When desktopEntryId gives no id, the whole file name is used, with its .desktop suffix.
    const QString fileName = QFileInfo(path).fileName();
    return {.name = entry.name,
            .icon = entry.icon,
            .binary = binary,
            .applicationId = desktopEntryId(fileName).value_or(fileName),
            .wmClass = entry.startupWmClass,
            .endsFeedback = entry.startupNotify || !entry.startupWmClass.isEmpty()};
}

void launchDesktopEntry(const QString& path, LaunchFeedback* feedback)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry) {
        qCWarning(lcLaunching).noquote() << "not a launchable desktop entry:" << path;
        return;
    }
    // Every check that can reject the entry runs before beginLaunch, so a rejected entry never
    // leaves launch feedback open.
    if (!tryExecInstalled(*entry)) {
        qCWarning(lcLaunching).noquote() << "the program of" << path << "is not installed:" << entry->tryExec;
        return;
    }
    const QStringList arguments = launchArguments(*entry);
    const std::optional<DBusApplication> application = dbusApplication(*entry);
    if (arguments.isEmpty() && !application) {
        qCWarning(lcLaunching).noquote() << "the desktop entry" << path << "names no command";
        return;
    }
    // With D-Bus activation only, arguments may be empty; value(0) then gives an empty binary.
    const QString launchId = beginLaunch(feedback, describe(*entry, path, arguments.value(0)));
    // D-Bus activation takes ownership of the launch's data, including the id and feedback it may
    // need to end the feedback later.
    if (application)
        activateOverDBus(*application, std::make_unique<DBusLaunch>(DBusLaunch{application->service, arguments,
                                                                               entry->path, launchId, feedback}));
    else
        startOrEndFeedback(arguments, entry->path, launchId, feedback);
}

}  // namespace

FileFacts fileFacts(const QString& path)
{
    // Every fact stays false for an empty path.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return {info.exists(), info.isDir(), info.isFile(), info.isExecutable()};
}

TargetKind classifyTarget(const QString& target, const FileFacts& facts)
{
    if (target.isEmpty())
        return TargetKind::Nothing;
    if (isWebAddress(target))
        return TargetKind::WebAddress;
    // A text beginning with '/' is always read as a path, so "/tmp/a:b" is never taken for a
    // scheme.
    if (!target.startsWith(u'/') && beginsWithScheme(target))
        return TargetKind::OtherUrl;
    if (!facts.exists)
        return TargetKind::Nothing;
    if (facts.isDirectory)
        return TargetKind::Folder;
    // The name decides a desktop entry only for a regular file; a directory named x.desktop was
    // already returned as a folder.
    if (facts.isRegularFile && target.endsWith(QLatin1StringView(".desktop")))
        return TargetKind::DesktopEntry;
    if (facts.isRegularFile && facts.isExecutable)
        return TargetKind::Executable;
    return TargetKind::OtherFile;
}

void openTarget(const QString& target, LaunchFeedback* feedback)
{
    const TargetKind kind = classifyTarget(target, fileFacts(target));
    switch (kind) {
    case TargetKind::Nothing:
        // This is logged at info level, below the category's default warning level, so it is
        // hidden unless that category is enabled.
        qCInfo(lcLaunching).noquote() << "nothing to open at" << target;
        return;
    case TargetKind::DesktopEntry:
        launchDesktopEntry(target, feedback);
        return;
    case TargetKind::Executable:
        startExecutable(QFileInfo(target), feedback);
        return;
    case TargetKind::WebAddress:
    case TargetKind::OtherUrl:
    case TargetKind::Folder:
    case TargetKind::OtherFile:
        openWithDefaultApplication(target, kind, feedback);
        return;
    }
}

}  // namespace tolvane::shell
