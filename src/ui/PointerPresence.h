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
    // Watches the enter and leave events of every window of the application.
    explicit PointerPresence(QObject* parent);

    // False until the first enter: the window system reports an enter also
    // for a window shown under a pointer at rest, while a cursor position
    // read before any enter may be one XWayland kept from another window.
    bool overProgramWindow() const;

signals:
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget(QObject* window);

    QSet<QObject*> windowsUnderPointer_;
};

}  // namespace tolvane::ui
