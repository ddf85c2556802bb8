#include "shell/launching/ProgramStart.h"

#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/Log.h"
#include "shell/launching/PanelEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tolvane::shell {

namespace {

// Starts a program detached in the session's environment; a launch id goes
// into it under both names that programs read it by. False when it could not
// be started.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QString& launchId)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = sessionEnvironment();
    if (!launchId.isEmpty()) {
        for (const char* name : kLaunchIdVariables)
            environment.insert(QString::fromLatin1(name), launchId);
    }
    process.setProcessEnvironment(environment);
    if (process.startDetached())
        return true;
    qCWarning(lcLaunching).noquote() << "could not start" << program;
    return false;
}

}  // namespace

void startOrEndFeedback(const QStringList& command, const QString& workingDirectory, const QString& launchId,
                        LaunchFeedback* feedback)
{
    if (!startProgram(command.first(), command.mid(1), workingDirectory, launchId) && !launchId.isEmpty())
        feedback->launchFailed(launchId);
}

}  // namespace tolvane::shell
