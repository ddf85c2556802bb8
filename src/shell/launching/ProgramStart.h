#pragma once

#include <QString>
#include <QStringList>

namespace tolvane::shell {

class LaunchFeedback;

// Starts a command (its program and arguments) detached, in the session's
// environment and never through a shell; with a launch id, under both names
// programs read it by (LaunchFeedback.h). A start that fails is logged and
// ends the launch's feedback.
void startOrEndFeedback(const QStringList& command, const QString& workingDirectory, const QString& launchId,
                        LaunchFeedback* feedback);

}  // namespace tolvane::shell
