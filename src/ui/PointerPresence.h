#pragma once

#include <QObject>
#include <QSet>

class QWindow;

namespace tolvane::ui {

// Whether the pointer is over one of the program's own windows, from the
// enter and leave events the window system sends them. That is what every
// session tells an X11 client reliably: under XWayland the cursor position
// stays at the last point seen over an X11 window once the pointer leaves for
// a Wayland window or the desktop, while the leave event still comes.
class PointerPresence : public QObject {
    Q_OBJECT
public:
    // Watches the enter, leave and motion events of every window of the
    // application. With enterNeedsMotion, an enter counts only once the
    // pointer has also moved over the window: XWayland sends an enter to a
    // window mapped under the last position it has seen, where the pointer
    // may no longer be, but motion only while the pointer is really there.
    PointerPresence(QObject* parent, bool enterNeedsMotion);

    // False until the first enter: the window system reports an enter also
    // for a window shown under a pointer at rest, while a cursor position
    // read before any enter may be one XWayland kept from another window.
    bool overProgramWindow() const;

    // True under XWayland, whose screens are named XWAYLAND<n>.
    static bool enterNeedsMotion();

Q_SIGNALS:
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget(QObject* window);

    bool enterNeedsMotion_;
    QSet<QObject*> windowsEntered_;
    QSet<QObject*> windowsUnderPointer_;
};

}  // namespace tolvane::ui
