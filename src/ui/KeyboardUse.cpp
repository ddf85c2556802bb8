/*
 * Tracks one keyboard use of the panel. begin() tells the docking controller and asks the window
 * system for the keyboard, then waits for the panel to become active, seen by a filter on the
 * panel, or for a three-second limit. Activation focuses the first control of the showing page.
 * After that, a deactivation, the limit or an outside end() gives the keyboard back, once per use.
 */
#include "ui/KeyboardUse.h"

#include "ui/DockingController.h"
#include "ui/Log.h"
#include "ui/MultiRowTabWidget.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tolvane::ui {

KeyboardUse::KeyboardUse(QWidget* panel, MultiRowTabWidget& tabs, DockingController& docking,
                         windowsystem::WindowSystem& windowSystem)
    : QObject(panel), panel_(panel), tabs_(tabs), docking_(docking), windowSystem_(windowSystem)
{
    // Single-shot, and stopped by arrived() and end(), so it fires only when a use got no
    // activation in time.
    arrivalLimit_.setSingleShot(true);
    arrivalLimit_.setInterval(kArrivalLimitMs);
    connect(&arrivalLimit_, &QTimer::timeout, this, [this] {
        qCInfo(lcUi, "The desktop did not give the panel the keyboard; the panel lets it be");
        end(windowsystem::KeyboardReturn::Taken);
    });
    // The filter sees the panel's activate and deactivate events; being a child of the panel, this
    // object goes with it.
    panel->installEventFilter(this);
}

void KeyboardUse::begin(const windowsystem::KeyboardRequest& request)
{
    inUse_ = true;
    arrived_ = false;
    docking_.setKeyboardInUse(true);
    windowSystem_.takeKeyboard(panel_, request);
    // A panel that is already active gets no WindowActivate, so its arrival is taken at once.
    if (panel_->isActiveWindow())
        arrived();
    else
        arrivalLimit_.start();
}

void KeyboardUse::end(windowsystem::KeyboardReturn why)
{
    // Makes repeated ends harmless, such as the limit firing after a deactivation has already
    // ended the use.
    if (!inUse_)
        return;
    inUse_ = false;
    arrivalLimit_.stop();
    windowSystem_.giveBackKeyboard(panel_, why);
    docking_.setKeyboardInUse(false);
}

void KeyboardUse::arrived()
{
    arrived_ = true;
    arrivalLimit_.stop();
    // A focus given for a shortcut shows its frame, as after Tab.
    tabs_.focusFirstOnPage();
    // Marks the panel as worked from the keyboard, so styles draw focus frames; the focused widget
    // is repainted because it may have taken the focus before the mark.
    panel_->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = panel_->focusWidget())
        focused->update();
}

bool KeyboardUse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && inUse_) {
        // Only the first activation of a use counts; begin() clears arrived_ for the next one.
        if (event->type() == QEvent::WindowActivate && !arrived_)
            arrived();
        // A popup menu of the panel's leaves it active; anything else that
        // takes the keyboard, a dialog of the panel's too, ends the use.
        else if (event->type() == QEvent::WindowDeactivate && arrived_ && QApplication::activePopupWidget() == nullptr)
            end(windowsystem::KeyboardReturn::Taken);
    }
    // Nothing is eaten: the panel still gets every event it is sent.
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::ui
