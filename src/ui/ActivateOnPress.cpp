#include "ui/ActivateOnPress.h"

#include "shell/DockWindow.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tolvane::ui {

ActivateOnPress::ActivateOnPress(QWidget* window) : QObject(window), window_(window)
{
    window->winId();
    window->windowHandle()->installEventFilter(this);
}

bool ActivateOnPress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !window_->isActiveWindow())
        shell::activateOnUserAction(window_, static_cast<const QMouseEvent*>(event)->timestamp());
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::ui
