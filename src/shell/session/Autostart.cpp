#include "shell/session/Autostart.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace tolvane::shell {

namespace {

// Characters that oblige an Exec argument to be quoted.
bool isReservedInExec(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// One Exec argument by the quoting rules: double quotes around it when it
// holds a reserved character, with " ` $ and \ escaped by a backslash inside.
// A literal % is written %% so that it is not read as a field code.
QString quoteExecArgument(const QString& argument)
{
    const bool needsQuotes = std::any_of(argument.begin(), argument.end(), isReservedInExec);
    QString quoted;
    if (needsQuotes)
        quoted += u'"';
    for (const QChar c : argument) {
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    if (needsQuotes)
        quoted += u'"';
    return quoted;
}

// The escapes of a string value, applied to the Exec value as a whole after
// quoting: a reader undoes them before it splits the arguments.
QString escapeStringValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QString autostartDirectory()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString autostartEntryPath()
{
    return autostartDirectory() + QStringLiteral("/Tolvane.desktop");
}

bool autostartEntryExists()
{
    return QFileInfo::exists(autostartEntryPath());
}

QString autostartEntryText(const QString& programPath)
{
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tolvane\n"
               "Exec=")
           + escapeStringValue(quoteExecArgument(programPath)) + u'\n';
}

void writeAutostartEntry(const QString& programPath)
{
    const QString path = autostartEntryPath();
    const auto fail = [&path] { throw std::runtime_error("Unable to write to " + path.toStdString()); };
    if (!QDir().mkpath(autostartDirectory()))
        fail();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail();
    const QByteArray bytes = autostartEntryText(programPath).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail();
}

void removeAutostartEntry()
{
    const QString path = autostartEntryPath();
    QFile entry(path);
    if (!QFileInfo(path).isSymLink() && !entry.exists())
        return;
    if (!entry.remove())
        throw std::runtime_error("Unable to remove " + path.toStdString() + ": " + entry.errorString().toStdString());
}

}  // namespace tolvane::shell
