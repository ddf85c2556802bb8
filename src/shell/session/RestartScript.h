#pragma once

#include <QString>
#include <QtGlobal>

// The restart script: a POSIX sh script that the ending program leaves in the
// current directory and starts with /bin/sh; it waits a second and for the old
// process to end, and starts the program file again.
namespace tolvane::shell {

// The script's name, in the current directory.
inline const QString kRestartScriptName = QStringLiteral("mirttemp.bat");

// Quotes text as one word for sh: 'a'\''b'. Nothing inside the quotes keeps a
// special meaning to the shell.
QString shellQuote(const QString& text);

// The script's five lines, each ending in LF: the interpreter line, the
// waiting message, a pause (about 1 s, and until oldPid has ended, at most
// about 5 s), the start of programPath in the background without
// arguments and with the script's current directory, and exit. programPath is
// the absolute path of the program file.
QString restartScriptText(const QString& programPath, qint64 oldPid);

// Creates or truncates fileName and writes text to it as UTF-8 without a
// byte-order mark. Throws std::runtime_error "Cannot create file <full path>.
// <reason>" when the file cannot be created, and "Unable to write to <full
// path>" when writing fails.
void writeRestartScript(const QString& fileName, const QString& text);

// Removes a script that an earlier restart left in the current directory, as
// every start does. One that stays is logged: the next restart truncates it.
void removeRestartScript(const QString& fileName);

}  // namespace tolvane::shell
