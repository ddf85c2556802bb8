/*
 * Answers where the pointer is by joining a cursor reading from the window system with what Qt's
 * events show. An application-wide filter watches window objects for enter, leave, motion,
 * blocking and drags, and keeps the sets of windows entered, under the pointer and ever entered.
 * pointerPoint() passes these, the drag position and whether the reading has been seen moving to
 * docking::pointerPoint(), which decides. mayHaveArrived is emitted whenever the pointer may have
 * come onto a program window, so the owner can ask again.
 */
#include "ui/PointerAnswer.h"

#include "docking/PointerEvidence.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tolvane::ui {

namespace {

// An empty point stays empty instead of becoming a point at the origin.
std::optional<docking::Point> toDocking(const std::optional<QPoint>& point)
{
    if (!point)
        return std::nullopt;
    return docking::Point{point->x(), point->y()};
}

}  // namespace

PointerAnswer::PointerAnswer(QObject* parent, windowsystem::WindowSystem& windowSystem)
    : QObject(parent), windowSystem_(windowSystem), enterNeedsMotion_(windowSystem.pointerTraits().enterNeedsMotion)
{
    // Installed on the application so that the events of every window pass through the filter.
    QCoreApplication::instance()->installEventFilter(this);
}

std::optional<QPoint> PointerAnswer::pointerPoint()
{
    const windowsystem::PointerTraits traits = windowSystem_.pointerTraits();
    const std::optional<QPoint> reading = windowSystem_.cursorPos();
    // The first reading may be one kept from before the program started.
    if (lastReading_ && *lastReading_ != reading)
        readingSeenMoving_ = reading.has_value();
    // Kept so that the next call can tell whether the reading has changed.
    lastReading_ = reading;
    // Where the cursor is not always current, a reading over a program window that was never
    // entered shows that crossing events are not arriving; the next enter clears the flag.
    if (!traits.cursorAlwaysCurrent && onWindowNeverEntered(reading))
        crossingsMissing_ = true;
    const std::optional<docking::Point> point =
        docking::pointerPoint({toDocking(dragAt_), overProgramWindow(), crossingsHeld(), traits.cursorAlwaysCurrent,
                               toDocking(reading), readingSeenMoving_});
    if (!point)
        return std::nullopt;
    return QPoint(point->x, point->y);
}

bool PointerAnswer::crossingsHeld()
{
    // While a modal window or a popup is open, the windows beneath it do not get the usual enter
    // and leave events.
    return QGuiApplication::modalWindow() != nullptr || QApplication::activePopupWidget() != nullptr;
}

bool PointerAnswer::crossingsMissing() const
{
    return crossingsMissing_;
}

bool PointerAnswer::leftForPopup(const QObject* window)
{
    const QWidget* popup = QApplication::activePopupWidget();
    // True only when the leave comes from a window other than the popup's own.
    return popup != nullptr && popup->windowHandle() != window;
}

bool PointerAnswer::onWindowNeverEntered(const std::optional<QPoint>& reading) const
{
    if (!reading)
        return false;
    const QWidget* window = windowSystem_.topLevelAt(*reading);
    return window != nullptr && window->windowHandle() != nullptr
           && !windowsEverEntered_.contains(window->windowHandle());
}

bool PointerAnswer::eventFilter(QObject* watched, QEvent* event)
{
    // Widgets are skipped and events are never eaten: the filter only watches.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        enter(watched);
        break;
    case QEvent::MouseMove:
        // The first motion in an entered window marks it as under the pointer and emits once,
        // until a leave clears the mark.
        if (windowsEntered_.contains(watched) && !windowsUnderPointer_.contains(watched)) {
            windowsUnderPointer_.insert(watched);
            Q_EMIT mayHaveArrived();
        }
        break;
    case QEvent::Leave:
        // A popup menu takes the pointer for itself, and the window under
        // the pointer is told it has left, though the pointer has not moved.
        if (!leftForPopup(watched))
            leave(watched);
        break;
    case QEvent::WindowBlocked:
        // The leave sent as a modal window opens: the pointer is still there.
        if (watched == justLeft_) {
            windowsEntered_.insert(watched);
            windowsUnderPointer_.insert(watched);
        }
        Q_EMIT mayHaveArrived();
        break;
    case QEvent::WindowUnblocked:
        Q_EMIT mayHaveArrived();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // The drag position is mapped from the window to screen coordinates.
        dragAt_ =
            static_cast<QWindow*>(watched)->mapToGlobal(static_cast<const QDropEvent*>(event)->position().toPoint());
        Q_EMIT mayHaveArrived();
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        dragAt_.reset();
        break;
    default:
        break;
    }
    return false;
}

void PointerAnswer::enter(QObject* window)
{
    // A window may be destroyed with the pointer over it, without a leave.
    connect(window, &QObject::destroyed, this, &PointerAnswer::forgetDestroyed, Qt::UniqueConnection);
    justLeft_ = nullptr;
    windowsEntered_.insert(window);
    windowsEverEntered_.insert(window);
    crossingsMissing_ = false;
    // Where an enter alone is trusted, the window is under the pointer at once; otherwise the
    // first motion decides.
    if (!enterNeedsMotion_) {
        windowsUnderPointer_.insert(window);
        Q_EMIT mayHaveArrived();
    }
}

void PointerAnswer::leave(QObject* window)
{
    forget(window);
    // After a leave, the cursor reading must be seen to change again before it counts as moving.
    readingSeenMoving_ = false;
    justLeft_ = window;
    // justLeft_ lasts only until the zero timer runs, and is then cleared unless another window
    // has been left since.
    QTimer::singleShot(0, this, [this, window] {
        if (justLeft_ == window)
            justLeft_ = nullptr;
    });
}

void PointerAnswer::forgetDestroyed(QObject* window)
{
    // A destroyed window is also dropped from the windows ever entered, unlike a plain leave.
    windowsEverEntered_.remove(window);
    forget(window);
}

void PointerAnswer::forget(QObject* window)
{
    windowsEntered_.remove(window);
    windowsUnderPointer_.remove(window);
    if (justLeft_ == window)
        justLeft_ = nullptr;
}

}  // namespace tolvane::ui
