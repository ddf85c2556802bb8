#pragma once

#include "shell/Platform.h"

namespace tolvane::shell {

class LaunchFeedback;

// The Platform of a Linux desktop. Construct it once a QApplication
// exists: construction makes sure themed icons can be found.
class LinuxPlatform : public Platform {
public:
    // `shell` runs the restart script.
    explicit LinuxPlatform(QString shell = QStringLiteral("/bin/sh"));

    void openTarget(const QString& target) override;
    QIcon iconForPath(const QString& path) override;
    QString browserPath() override;
    // A topmost question box with Yes and No; Yes is the default button.
    bool askYesNo(const QString& text, const QString& caption) override;
    // A topmost critical message box captioned "Tolvane".
    void showError(const QString& message) override;
    // Runs `/bin/sh scriptName` detached in the current directory, its output
    // discarded; throws std::runtime_error when the shell cannot be started.
    void startRestartScript(const QString& scriptName) override;
    void quit() override;

    // What opening a target tells the desktop, from the window system.
    void setLaunchFeedback(LaunchFeedback* feedback) { launchFeedback_ = feedback; }

private:
    QString shell_;
    LaunchFeedback* launchFeedback_ = nullptr;
};

}  // namespace tolvane::shell
