/*
 * Implements Platform on Linux. It forwards target opening, icons and the browser path to shell
 * functions, shows Qt message boxes kept on top, and runs the restart script through a
 * configurable shell. The constructor ensures the icon theme first, which is why a QApplication
 * must already exist. openTarget passes along whatever LaunchFeedback was set, which may still be
 * null.
 */
#include "shell/LinuxPlatform.h"

#include "shell/icons/Icons.h"
#include "shell/launching/PanelEnvironment.h"
#include "shell/launching/TargetOpener.h"
#include "shell/session/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <stdexcept>
#include <utility>

namespace tolvane::shell {

namespace {

// Message boxes must stay above the panel, which is itself kept on top;
// otherwise the window manager may open them beneath it.
int execTopmost(QMessageBox& box)
{
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec();
}

}  // namespace

LinuxPlatform::LinuxPlatform(QString shell) : shell_(std::move(shell))
{
    ensureIconTheme();
}

void LinuxPlatform::openTarget(const QString& target)
{
    // With launchFeedback_ still null, targets are opened without any launch feedback or launch
    // id.
    shell::openTarget(target, launchFeedback_);
}

QIcon LinuxPlatform::iconForPath(const QString& path)
{
    return shell::iconForPath(path);
}

QString LinuxPlatform::browserPath()
{
    return shell::browserPath();
}

bool LinuxPlatform::askYesNo(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return execTopmost(box) == QMessageBox::Yes;
}

void LinuxPlatform::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tolvane"), message, QMessageBox::Ok);
    execTopmost(box);
}

void LinuxPlatform::startRestartScript(const QString& scriptName)
{
    // startDetached leaves the script running after this QProcess is destroyed and after the panel
    // exits.
    QProcess script;
    script.setProgram(shell_);
    script.setArguments({scriptName});
    // The panel it starts again chooses its window system afresh, from the
    // session's environment.
    script.setProcessEnvironment(sessionEnvironment());
    script.setStandardOutputFile(QProcess::nullDevice());
    script.setStandardErrorFile(QProcess::nullDevice());
    // Both the log and the thrown message name the script's absolute path, resolved against the
    // current directory.
    if (!script.startDetached()) {
        const QString path = QFileInfo(scriptName).absoluteFilePath();
        qCWarning(lcSession).noquote() << "the restart script" << path << "could not be started with" << shell_ << ":"
                                       << script.errorString();
        throw std::runtime_error(QStringLiteral("Unable to run %1").arg(path).toStdString());
    }
    qCInfo(lcSession).noquote() << "restart script started:" << scriptName;
}

void LinuxPlatform::quit()
{
    // Exit code 0. The panel's windows are left as they are.
    QCoreApplication::exit(0);
}

}  // namespace tolvane::shell
