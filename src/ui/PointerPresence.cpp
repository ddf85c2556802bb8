#include "ui/PointerPresence.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace tolvane::ui {

PointerPresence::PointerPresence(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool PointerPresence::overProgramWindow() const
{
    return !windowsUnderPointer_.isEmpty();
}

bool PointerPresence::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Enter && type != QEvent::Leave) || !watched->isWindowType())
        return false;
    if (type == QEvent::Enter) {
        // A window may be destroyed with the pointer over it, without a leave.
        connect(watched, &QObject::destroyed, this, &PointerPresence::forget, Qt::UniqueConnection);
        windowsUnderPointer_.insert(watched);
        emit entered();
    } else {
        windowsUnderPointer_.remove(watched);
    }
    return false;
}

void PointerPresence::forget(QObject* window)
{
    windowsUnderPointer_.remove(window);
}

}  // namespace tolvane::ui
