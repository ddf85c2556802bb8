/*
 * Keeps the set of the program's windows the pointer is over, from the enter, motion and leave
 * events that an application-wide filter sees without consuming any. An enter marks a window as
 * entered. It counts as under the pointer at once, or, with enterNeedsMotion, only at the next
 * motion over it. A leave or the window's destruction drops it from both sets, and each window
 * that comes to count emits entered.
 */
#include "ui/PointerPresence.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace tolvane::ui {

PointerPresence::PointerPresence(QObject* parent, bool enterNeedsMotion)
    : QObject(parent), enterNeedsMotion_(enterNeedsMotion)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool PointerPresence::overProgramWindow() const
{
    return !windowsUnderPointer_.isEmpty();
}

bool PointerPresence::enterNeedsMotion()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->name().startsWith(QLatin1String("XWAYLAND"));
}

bool PointerPresence::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        // A window may be destroyed with the pointer over it, without a leave.
        connect(watched, &QObject::destroyed, this, &PointerPresence::forget, Qt::UniqueConnection);
        windowsEntered_.insert(watched);
        if (!enterNeedsMotion_) {
            windowsUnderPointer_.insert(watched);
            Q_EMIT entered();
        }
        break;
    case QEvent::MouseMove:
        // Later motions find the window already counted and emit nothing more.
        if (windowsEntered_.contains(watched) && !windowsUnderPointer_.contains(watched)) {
            windowsUnderPointer_.insert(watched);
            Q_EMIT entered();
        }
        break;
    case QEvent::Leave:
        forget(watched);
        break;
    default:
        break;
    }
    return false;
}

void PointerPresence::forget(QObject* window)
{
    windowsEntered_.remove(window);
    windowsUnderPointer_.remove(window);
}

}  // namespace tolvane::ui
