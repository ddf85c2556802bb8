#include "ui/PointerAnswer.h"

#include "docking/PointerEvidence.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace tolvane::ui {

namespace {

std::optional<docking::Point> toDocking(const std::optional<QPoint>& point)
{
    if (!point)
        return std::nullopt;
    return docking::Point{point->x(), point->y()};
}

}  // namespace

PointerAnswer::PointerAnswer(QObject* parent, shell::WindowSystem& windowSystem)
    : QObject(parent), windowSystem_(windowSystem), enterNeedsMotion_(windowSystem.pointerTraits().enterNeedsMotion)
{
    QCoreApplication::instance()->installEventFilter(this);
}

std::optional<QPoint> PointerAnswer::pointerPoint() const
{
    const shell::PointerTraits traits = windowSystem_.pointerTraits();
    const std::optional<docking::Point> point =
        docking::pointerPoint({toDocking(dragAt_), overProgramWindow(), modalOpen(), traits.cursorAlwaysCurrent,
                               toDocking(windowSystem_.cursorPos())});
    if (!point)
        return std::nullopt;
    return QPoint(point->x, point->y);
}

bool PointerAnswer::modalOpen()
{
    return QGuiApplication::modalWindow() != nullptr;
}

bool PointerAnswer::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        enter(watched);
        break;
    case QEvent::MouseMove:
        if (windowsEntered_.contains(watched) && !windowsUnderPointer_.contains(watched)) {
            windowsUnderPointer_.insert(watched);
            Q_EMIT mayHaveArrived();
        }
        break;
    case QEvent::Leave:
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
    connect(window, &QObject::destroyed, this, &PointerAnswer::forget, Qt::UniqueConnection);
    justLeft_ = nullptr;
    windowsEntered_.insert(window);
    if (!enterNeedsMotion_) {
        windowsUnderPointer_.insert(window);
        Q_EMIT mayHaveArrived();
    }
}

void PointerAnswer::leave(QObject* window)
{
    forget(window);
    justLeft_ = window;
    QTimer::singleShot(0, this, [this, window] {
        if (justLeft_ == window)
            justLeft_ = nullptr;
    });
}

void PointerAnswer::forget(QObject* window)
{
    windowsEntered_.remove(window);
    windowsUnderPointer_.remove(window);
    if (justLeft_ == window)
        justLeft_ = nullptr;
}

}  // namespace tolvane::ui
