/*
 * Filters presses on the view's viewport. A press where indexAt finds no valid index clears the
 * view's selection, and the event is then passed on unchanged.
 */
#include "ui/EmptyAreaClearsSelection.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace tolvane::ui {

EmptyAreaClearsSelection::EmptyAreaClearsSelection(QAbstractItemView* view) : QObject(view), view_(view)
{
    view->viewport()->installEventFilter(this);
}

bool EmptyAreaClearsSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && !view_->indexAt(static_cast<const QMouseEvent*>(event)->position().toPoint()).isValid())
        view_->clearSelection();
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::ui
