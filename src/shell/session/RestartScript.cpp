#include "shell/session/RestartScript.h"

#include "shell/session/Log.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tolvane::shell {

QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString restartScriptText(const QString& programPath, qint64 oldPid)
{
    // The second's pause runs while the old process ends, so the program
    // comes back a second after the script started, or as soon as the old
    // process is gone when that takes longer. 50 rounds of 0.1 s bound the
    // wait for the old process to about 5 s.
    const QString pause = QStringLiteral(
                              "sleep 1 & i=0; while kill -0 %1 2>/dev/null && [ \"$i\" -lt 50 ]; do sleep 0.1; "
                              "i=$((i+1)); done; wait")
                              .arg(oldPid);
    return QStringLiteral("#!/bin/sh\n") + QStringLiteral("echo '正在启动程序,请稍候...'\n") + pause + u'\n'
           + shellQuote(programPath) + QStringLiteral(" </dev/null >/dev/null 2>&1 &\n") + QStringLiteral("exit\n");
}

void writeRestartScript(const QString& fileName, const QString& text)
{
    const QString fullPath = QFileInfo(fileName).absoluteFilePath();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot create file " + fullPath.toStdString() + ". "
                                 + file.errorString().toStdString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("Unable to write to " + fullPath.toStdString());
}

void removeRestartScript(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    QFile script(fileName);
    if (!script.remove())
        qCWarning(lcSession).noquote() << "the leftover restart script" << QFileInfo(fileName).absoluteFilePath()
                                       << "stays:" << script.errorString();
}

}  // namespace tolvane::shell
