#include "shell/TargetOpener.h"

#include "shell/DesktopEntry.h"
#include "shell/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    return false;
}

// Hands a URI to the user's default application for it. Opening a target
// is fire-and-forget for every caller, so a failure is only logged.
void launchDefaultForUri(const QByteArray& uri)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error)) {
        qCWarning(lcShell).noquote() << "no application opened" << QString::fromUtf8(uri) << ":"
                                     << QString::fromUtf8(error->message);
        g_clear_error(&error);
    }
}

void startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory = {})
{
    if (!QProcess::startDetached(program, arguments, workingDirectory))
        qCWarning(lcShell).noquote() << "could not start" << program;
}

QByteArray fileUri(const QString& path)
{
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
    if (entry.tryExec.contains(u'/'))
        return QFileInfo(entry.tryExec).isExecutable();
    return !QStandardPaths::findExecutable(entry.tryExec).isEmpty();
}

void launchDesktopEntry(const QString& path)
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
    startProgram(arguments.first(), arguments.mid(1), entry->path);
}

}  // namespace

FileFacts fileFacts(const QString& path)
{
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
    if (!target.startsWith(u'/') && beginsWithScheme(target))
        return TargetKind::OtherUrl;
    if (!facts.exists)
        return TargetKind::Nothing;
    if (facts.isDirectory)
        return TargetKind::Folder;
    if (facts.isRegularFile && target.endsWith(QLatin1StringView(".desktop")))
        return TargetKind::DesktopEntry;
    if (facts.isRegularFile && facts.isExecutable)
        return TargetKind::Executable;
    return TargetKind::OtherFile;
}

void openTarget(const QString& target)
{
    switch (classifyTarget(target, fileFacts(target))) {
    case TargetKind::Nothing:
        qCInfo(lcShell).noquote() << "nothing to open at" << target;
        return;
    case TargetKind::WebAddress:
        launchDefaultForUri(isWww(target) ? "http://" + target.toUtf8() : target.toUtf8());
        return;
    case TargetKind::OtherUrl:
        launchDefaultForUri(target.toUtf8());
        return;
    case TargetKind::DesktopEntry:
        launchDesktopEntry(target);
        return;
    case TargetKind::Executable:
        // startDetached runs the file itself (no shell) in a grandchild, so
        // nothing is left for this process to reap.
        startProgram(QFileInfo(target).absoluteFilePath(), {});
        return;
    case TargetKind::Folder:
    case TargetKind::OtherFile:
        launchDefaultForUri(fileUri(target));
        return;
    }
}

}  // namespace tolvane::shell
