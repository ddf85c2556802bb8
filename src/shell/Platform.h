#pragma once

#include <QIcon>
#include <QString>

namespace tolvane::shell {

// Everything the windows ask of the desktop, other than of the window system
// (WindowSystem.h), goes through this interface, so that the program can pass
// the Linux implementation and the GUI tests a recording fake. Operations are
// fire-and-forget unless they return a value.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens a target with its associated handler (programs run, documents,
    // folders and web addresses open). Failures are ignored.
    virtual void openTarget(const QString& target) = 0;

    // The icon of a file, program, folder or desktop entry; null when the
    // path yields none.
    virtual QIcon iconForPath(const QString& path) = 0;

    // The browser whose icon stands for web addresses.
    virtual QString browserPath() = 0;

    // Asks a yes/no question; true only for yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;

    // Shows an error message in the program's error box.
    virtual void showError(const QString& message) = 0;

    // Starts the restart script (a relative name in the current directory)
    // hidden and detached, with the current directory inherited; throws
    // std::exception when it cannot be started.
    virtual void startRestartScript(const QString& scriptName) = 0;

    // Ends the event loop without closing the panel.
    virtual void quit() = 0;
};

}  // namespace tolvane::shell
