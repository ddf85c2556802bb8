/*
 * Helpers shared by the launching tests. They provide a recording shell script that writes what it
 * was started with into a record file, a default handler entry with a mimeapps.list in a private
 * home, a reader for those records, setup of session and panel variables, and a check for unreaped
 * children. installRecordingHandler has to run before recordingHandlerEntry or handlerRecord,
 * since both read the home it stores.
 */
#include "TestEnvironment.h"

#include "shell/launching/PanelEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>

#include <unistd.h>

namespace launchtest {

namespace {

// Set by installRecordingHandler; only a pointer is kept, so the home has to outlive every later
// call.
const tolvane::testing::PrivateHome* g_home = nullptr;

// Wraps the text in single quotes and turns each quote into '\'' (close, escaped quote, reopen),
// so a'b becomes 'a'\''b'.
QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

// Creates parent directories, throws when opening or writing fails, and sets permissions only when
// some are given.
void writeFile(const QString& path, const QString& text, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

}  // namespace

void installRecordingHandler(const tolvane::testing::PrivateHome& home)
{
    g_home = &home;
    const QString handlerScript = home.path("bin/record-handler");
    writeRecordingScript(handlerScript, handlerRecord());
    // %u hands the handler one URL or file; NoDisplay keeps it out of application lists, and
    // MimeType names what it may open.
    writeFile(recordingHandlerEntry(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Recording handler\n"
              "Exec=\"" + handlerScript + "\" %u\n"
              "NoDisplay=true\n"
              "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;"
              "x-scheme-handler/ftp;inode/directory;text/plain;text/html;\n");
    QString defaults = "[Default Applications]\n";
    // Makes the handler the default for each type. The desktop id here matches the file name used
    // by recordingHandlerEntry.
    for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
                             "x-scheme-handler/ftp", "inode/directory", "text/plain", "text/html"})
        defaults += QString::fromLatin1(type) + "=tolvane-recording-handler.desktop\n";
    writeFile(home.path("config/mimeapps.list"), defaults);
}

QString recordingHandlerEntry()
{
    return g_home->path("data/applications/tolvane-recording-handler.desktop");
}

QString handlerRecord()
{
    return g_home->path("records/handler");
}

void writeRecordingScript(const QString& path, const QString& record)
{
    QDir().mkpath(QFileInfo(record).absolutePath());
    // Records, one per line, $0, the working directory, the target of standard output, both launch
    // ids, the two test variables (with "unset" only when a variable is absent), then each
    // argument. It writes to a name ending in its pid, then renames that over the record, so a
    // reader never opens a half-written file.
    writeFile(path,
              "#!/bin/sh\n"
              "standard_output=$(readlink /proc/$$/fd/1)\n"
              "{\n"
              "  printf '%s\\n' \"$0\"\n"
              "  pwd\n"
              "  printf '%s\\n' \"$standard_output\"\n"
              "  printf '%s\\n' \"${DESKTOP_STARTUP_ID-} ${XDG_ACTIVATION_TOKEN-}\"\n"
              "  printf '%s\\n' \"${TOLVANE_TEST_SET_IN_SESSION-unset} ${TOLVANE_TEST_UNSET_IN_SESSION-unset}\"\n"
              "  for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done\n"
              "} > " + shellQuoted(record) + ".$$\n"
              "mv " + shellQuoted(record) + ".$$ " + shellQuoted(record) + "\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Polls every 20 ms for up to 20 seconds until the file opens. Five fixed lines and the final
// newline split into at least six parts: with no arguments "a\nb\nc\nd\ne\n" gives six, the empty
// last one is removed, and the arguments come out empty.
std::optional<Record> waitForRecord(const QString& path)
{
    const QDeadlineTimer deadline(20000);
    QFile file(path);
    while (!file.open(QIODevice::ReadOnly)) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (lines.size() < 6)
        return std::nullopt;
    lines.removeLast();  // after the final line break
    Record record{lines[0], lines[1], lines[2], lines[3], lines[4], lines.mid(5)};
    return record;
}

// The process environment gets the session's values (one set, one unset) and panelEnvironment gets
// "panel" for both, so a record showing "session unset" proves a started program got the former.
void setPanelVariables()
{
    qputenv("TOLVANE_TEST_SET_IN_SESSION", "session");
    qunsetenv("TOLVANE_TEST_UNSET_IN_SESSION");
    tolvane::shell::panelEnvironment().set("TOLVANE_TEST_SET_IN_SESSION", "panel");
    tolvane::shell::panelEnvironment().set("TOLVANE_TEST_UNSET_IN_SESSION", "panel");
}

// Scans every process in /proc for one whose state is Z and whose parent is this process.
bool hasZombieChild()
{
    const QString parent = QString::number(getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name may hold blanks; the fields after its ')' are
        // state, then parent pid.
        const QByteArray text = stat.readAll();
        // Searching for the last ')' copes with a name that itself holds ')'; the +2 skips ") ".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == parent.toLatin1())
            return true;
    }
    return false;
}

}  // namespace launchtest
