#include "shell/wayland/PointerTracker.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

namespace tolvane::shell::wayland {

PointerTracker::PointerTracker(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // An enter comes without a motion where a compositor moves the
        // pointer onto a surface itself, as sway's seat commands do.
        window_ = static_cast<QWindow*>(watched);
        lastPoint_ = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Leave:
        if (window_ == watched)
            window_ = nullptr;
        break;
    default:
        break;
    }
    return false;
}

}  // namespace tolvane::shell::wayland
