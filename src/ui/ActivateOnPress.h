#pragma once

#include "windowsystem/WindowSystem.h"

#include <QObject>

class QWidget;

namespace tolvane::ui {

// Makes a top-level window active whenever a mouse button is pressed on it,
// as a click on any window does: a dock window otherwise never gets the
// keyboard under window managers that keep docks out of the focus (KWin), so
// neither its buttons nor its context menu answer keys there.
class ActivateOnPress : public QObject {
    Q_OBJECT
public:
    // Creates the window's native window if it has none yet; the watcher is
    // the window's child.
    ActivateOnPress(QWidget* window, windowsystem::WindowSystem& windowSystem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    windowsystem::WindowSystem& windowSystem_;
};

}  // namespace tolvane::ui
