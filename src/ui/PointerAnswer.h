#pragma once

#include "windowsystem/WindowSystem.h"

#include <QObject>
#include <QPoint>
#include <QSet>

#include <optional>

class QWindow;

namespace tolvane::ui {

// The one answer the docking rules need from the window system: is the
// pointer over the panel? It is "the program's top-level window at the
// pointer is the panel", and this class finds the point to look at:
//
// | situation                               | X11                     | XWayland                                  |
// |-----------------------------------------|-------------------------|-------------------------------------------|
// | pointer over the panel                  | cursor reading          | reading, once enter and a motion came     |
// | pointer over a dialog or menu above it  | reading: not the panel  | reading: not the panel                    |
// | pointer on another program or desktop   | reading: not the panel  | elsewhere (the reading is stale there)    |
// | a modal dialog or message box is open   | reading                 | reading (enter and leave stop coming)     |
// | the context menu is open                | reading                 | reading (the menu holds the pointer)      |
// | another program drags over the panel    | the drag's position     | the drag's position                       |
// | a drag leaves without a drop            | reading again           | elsewhere until the next enter            |
//
// On X11 the server answers a cursor reading wherever the pointer is. Under
// XWayland a reading keeps the last point seen over an X11 window, so it
// counts only while enter and leave say the pointer is over one of the
// program's windows; an enter counts once a motion follows, since XWayland
// also enters a window just mapped under the point it last saw. A modal
// window blocks the others' enter and leave: Qt sends the window under the
// pointer a leave as the modal opens, though the pointer has not moved,
// which is not taken as the pointer leaving; while the modal is open the
// reading decides and the docking timers keep polling. A popup menu holds
// the pointer in the same way, and the leave its grab sends is passed over. A drag from another
// program holds the pointer, so no enter, leave or motion comes, but the
// drag protocol's position messages say where the pointer is.
//
// Where the enter and leave events fail to come (a nested GNOME Shell, after
// a drag has held the pointer, may stop sending them to X11 windows mapped
// later), a reading that changes is still the pointer's own position over
// an X11 window: once seen moving it counts, until a leave says the pointer
// went. Once a reading has lain on a window of the program's that never had
// an enter, the docking timers keep polling until an enter comes, since no
// event would wake them.
class PointerAnswer : public QObject {
    Q_OBJECT
public:
    PointerAnswer(QObject* parent, windowsystem::WindowSystem& windowSystem);

    // The point to look at for the program's window under the pointer, or
    // nothing when the pointer is elsewhere.
    std::optional<QPoint> pointerPoint();

    // A modal window or a popup menu of the program is open: only readings
    // can tell where the pointer goes, so the docking timers must not rest.
    static bool crossingsHeld();

    // A reading has lain on a window of the program's that never had an
    // enter, where the window system would have sent one, and no enter has
    // come since: the enter and leave events are not coming.
    bool crossingsMissing() const;

Q_SIGNALS:
    // The pointer may have come to one of the program's windows: an enter,
    // a drag over one, a modal window opening or closing.
    void mayHaveArrived();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool overProgramWindow() const { return !windowsUnderPointer_.isEmpty(); }
    void enter(QObject* window);
    void leave(QObject* window);
    void forget(QObject* window);
    void forgetDestroyed(QObject* window);
    static bool leftForPopup(const QObject* window);
    bool onWindowNeverEntered(const std::optional<QPoint>& reading) const;

    windowsystem::WindowSystem& windowSystem_;
    bool enterNeedsMotion_;
    QSet<QObject*> windowsEntered_;
    QSet<QObject*> windowsEverEntered_;
    QSet<QObject*> windowsUnderPointer_;
    // The window left by the leave just handled, until control returns to
    // the event loop: a modal window blocks it at once after its leave.
    QObject* justLeft_ = nullptr;
    std::optional<QPoint> dragAt_;
    // The last cursor reading and whether one has been seen to change.
    std::optional<std::optional<QPoint>> lastReading_;
    bool readingSeenMoving_ = false;
    bool crossingsMissing_ = false;
};

}  // namespace tolvane::ui
