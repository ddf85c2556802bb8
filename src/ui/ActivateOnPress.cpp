/*
 * Watches a window's native QWindow for mouse presses and passes each press, with its timestamp,
 * to the window system's activateOnPress.
 */
#include "ui/ActivateOnPress.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tolvane::ui {

ActivateOnPress::ActivateOnPress(QWidget* window, windowsystem::WindowSystem& windowSystem)
    : QObject(window), window_(window), windowSystem_(windowSystem)
{
    // winId forces the native window into existence, so windowHandle is non-null when the filter
    // is installed.
    window->winId();
    window->windowHandle()->installEventFilter(this);
}

bool ActivateOnPress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        windowSystem_.activateOnPress(window_, static_cast<const QMouseEvent*>(event)->timestamp());
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::ui
