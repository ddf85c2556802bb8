/*
 * An application-wide event filter that looks only at window events, keeping the pointer's window,
 * last global point and grab window, and calling the two callbacks; it consumes no event.
 */
#include "shell/wayland/PointerTracker.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

namespace tolvane::shell::wayland {

PointerTracker::PointerTracker(std::function<void(const QWindow*)> grabEnded, std::function<void(const QWindow*)> left)
    : grabEnded_(std::move(grabEnded)), left_(std::move(left))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        // An enter comes without a motion where a compositor moves the
        // pointer onto a surface itself, as sway's seat commands do.
        window_ = window;
        lastPoint_ = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::MouseButtonPress:
        window_ = window;
        lastPoint_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Only the first press sets the grab; buttons pressed while one is held keep it.
        if (grabWindow_ == nullptr)
            grabWindow_ = window;
        break;
    case QEvent::MouseButtonRelease:
        lastPoint_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // buttons() on a release lists the buttons still down, so the grab ends only with the last
        // one.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton && grabWindow_ != nullptr) {
            QWindow* released = grabWindow_;
            // Cleared before the callback, so grabEnded_ sees no grab.
            grabWindow_ = nullptr;
            grabEnded_(released);
        }
        break;
    case QEvent::Leave:
        if (window_ == watched)
            window_ = nullptr;
        // While a grab holds, the pointer still belongs to the pressed window, so no left_ call.
        if (grabWindow_ == nullptr)
            left_(window);
        break;
    default:
        break;
    }
    return false;
}

}  // namespace tolvane::shell::wayland
