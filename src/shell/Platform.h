#pragma once

#include "docking/ScreenFrame.h"

#include <QIcon>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;

namespace tolvane::shell {

// Everything the windows ask of the desktop goes through this interface, so
// that the program can pass the Linux implementation and the GUI tests a
// recording fake. Operations are fire-and-forget unless they return a value.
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

    // The cursor position in screen pixels, if it can be read.
    virtual std::optional<QPoint> cursorPos() = 0;

    // The monitors in global desktop coordinates: the primary, its usable
    // area (without the bars a desktop shell keeps over its edges) and the
    // others.
    virtual docking::ScreenLayout screenLayout() = 0;

    // The width of the primary screen's usable area.
    int primaryScreenWidth() { return screenLayout().primaryAvailable.width; }
};

}  // namespace tolvane::shell
