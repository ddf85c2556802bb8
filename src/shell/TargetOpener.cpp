/*
 * Opens a target string by classifying it and then routing it. Web addresses and other URLs go to
 * GIO's default handler, and folders and other files go there as file URIs. Desktop entries run
 * their parsed command, and executables run directly. classifyTarget depends only on the string
 * and a FileFacts snapshot, so it can be tested without a file system. With a LaunchFeedback, each
 * launch first begins a feedback launch whose id reaches the child, and failures are only logged.
 */
#include "shell/TargetOpener.h"

#include "shell/DesktopEntry.h"
#include "shell/GioLaunchContext.h"
#include "shell/LaunchFeedback.h"
#include "shell/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gio/gio.h>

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
        // Only A-Z are folded, so a non-ASCII letter never matches, and prefix must be lower case
        // to match at all.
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
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    // Reaching the end without ':' means there is no scheme: "mailto:x" has one, "C++" does not.
    return false;
}

// Hands a URI to the user's default application for it. Opening a target
// is fire-and-forget for every caller, so a failure is only logged.
void launchDefaultForUri(const QByteArray& uri, LaunchFeedback* feedback)
{
    GAppLaunchContext* context = nullptr;
    if (feedback != nullptr)
        context = newLaunchContext(*feedback, feedback->beginLaunch({QString::fromUtf8(uri), {}, {}, {}, {}, false}));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.constData(), context, &error)) {
        qCWarning(lcShell).noquote() << "no application opened" << QString::fromUtf8(uri) << ":"
                                     << QString::fromUtf8(error->message);
        g_clear_error(&error);
    }
    // Clears a null context as well as a created one.
    g_clear_object(&context);
}

// Starts a program detached; a launch id goes into its environment under
// both names that programs read it by. False when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QString& launchId)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // Without an id, the child inherits this process's environment unchanged.
    if (!launchId.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), launchId);
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), launchId);
        process.setProcessEnvironment(environment);
    }
    if (process.startDetached())
        return true;
    qCWarning(lcShell).noquote() << "could not start" << program;
    return false;
}

QByteArray fileUri(const QString& path)
{
    // A relative path is made absolute against the current directory and encoded as a local file
    // name before GIO turns it into a file URI.
    GFile* file = g_file_new_for_path(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData());
    gchar* uri = g_file_get_uri(file);
    QByteArray result(uri);
    g_free(uri);
    g_object_unref(file);
    return result;
}

// TryExec names a program that must be installed for the entry to be usable.
bool tryExecSatisfied(const DesktopEntry& entry)
{
    if (entry.tryExec.isEmpty())
        return true;
    // A TryExec containing a slash is checked as a path; otherwise it is searched for on PATH.
    if (entry.tryExec.contains(u'/'))
        return QFileInfo(entry.tryExec).isExecutable();
    return !QStandardPaths::findExecutable(entry.tryExec).isEmpty();
}

void startWithFeedback(const QStringList& command, const QString& workingDirectory, const LaunchDescription& program,
                       LaunchFeedback* feedback)
{
    const QString launchId = feedback != nullptr ? feedback->beginLaunch(program) : QString();
    // command must be non-empty, and both callers ensure it. A non-empty launchId implies feedback
    // was non-null, so the failure call is guarded.
    if (!startProgram(command.first(), command.mid(1), workingDirectory, launchId) && !launchId.isEmpty())
        feedback->launchFailed(launchId);
}

// The launch feedback's picture of an entry: its name, icon and id.
LaunchDescription describe(const DesktopEntry& entry, const QString& path, const QString& binary)
{
    QString applicationId = QFileInfo(path).fileName();
    // Chopping 8 characters relies on the ".desktop" suffix, which classifyTarget requires before
    // a path reaches here.
    applicationId.chop(QStringLiteral(".desktop").size());
    return {entry.name,    entry.icon,           binary,
            applicationId, entry.startupWmClass, entry.startupNotify || !entry.startupWmClass.isEmpty()};
}

void launchDesktopEntry(const QString& path, LaunchFeedback* feedback)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry) {
        qCWarning(lcShell).noquote() << "not a launchable desktop entry:" << path;
        return;
    }
    if (!tryExecSatisfied(*entry)) {
        qCWarning(lcShell).noquote() << "the program of" << path << "is not installed:" << entry->tryExec;
        return;
    }
    const QStringList arguments = launchArguments(*entry);
    if (arguments.isEmpty()) {
        qCWarning(lcShell).noquote() << "the desktop entry" << path << "names no command";
        return;
    }
    // Runs in the entry's own working directory, and the command's first word is the binary shown
    // to the feedback.
    startWithFeedback(arguments, entry->path, describe(*entry, path, arguments.first()), feedback);
}

}  // namespace

FileFacts fileFacts(const QString& path)
{
    // An empty path yields all-false facts without consulting the file system.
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
    // A leading '/' rules out a scheme, so "/tmp/a:b" stays a file path.
    if (!target.startsWith(u'/') && beginsWithScheme(target))
        return TargetKind::OtherUrl;
    // A target that is not a URL and does not exist opens nothing.
    if (!facts.exists)
        return TargetKind::Nothing;
    if (facts.isDirectory)
        return TargetKind::Folder;
    // This check comes before the executable check, so a .desktop file launches as an entry even
    // when it is executable.
    if (facts.isRegularFile && target.endsWith(QLatin1StringView(".desktop")))
        return TargetKind::DesktopEntry;
    if (facts.isRegularFile && facts.isExecutable)
        return TargetKind::Executable;
    return TargetKind::OtherFile;
}

void openTarget(const QString& target, LaunchFeedback* feedback)
{
    switch (classifyTarget(target, fileFacts(target))) {
    case TargetKind::Nothing:
        qCInfo(lcShell).noquote() << "nothing to open at" << target;
        return;
    case TargetKind::WebAddress:
        launchDefaultForUri(isWww(target) ? "http://" + target.toUtf8() : target.toUtf8(), feedback);
        return;
    case TargetKind::OtherUrl:
        launchDefaultForUri(target.toUtf8(), feedback);
        return;
    case TargetKind::DesktopEntry:
        launchDesktopEntry(target, feedback);
        return;
    // No working directory is set, so the program inherits this process's. The file name serves as
    // the feedback's name, and the absolute path as its binary.
    case TargetKind::Executable:
        // startDetached runs the file itself (no shell) in a grandchild, so
        // nothing is left for this process to reap.
        startWithFeedback({QFileInfo(target).absoluteFilePath()}, {},
                          {QFileInfo(target).fileName(), {}, QFileInfo(target).absoluteFilePath(), {}, {}, false},
                          feedback);
        return;
    case TargetKind::Folder:
    case TargetKind::OtherFile:
        // Folders and non-executable files open through the default handler for their file URI.
        launchDefaultForUri(fileUri(target), feedback);
        return;
    }
}

}  // namespace tolvane::shell
