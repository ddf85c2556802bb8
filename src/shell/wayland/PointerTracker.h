#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>

namespace tolvane::shell::wayland {

// Where the pointer is, as far as a Wayland client can tell: a compositor
// speaks of the pointer only while it is over one of the client's surfaces,
// by enter, motion and leave, in surface coordinates that Qt maps to global
// ones through the window's position. Keeps the program's window the pointer
// is in and the last global point seen over any of them; the point outlives
// a leave, since Qt also sends one to the window under the pointer when a
// modal window opens. Also keeps the window that holds the pointer while a
// button pressed on it is down (the compositor's implicit grab).
class PointerTracker : public QObject {
public:
    // grabEnded runs when the last button held on a window comes up; left
    // when the pointer leaves a window with no button held.
    PointerTracker(std::function<void(const QWindow*)> grabEnded, std::function<void(const QWindow*)> left);

    // The program's window the pointer is in, or null.
    QWindow* window() const { return window_; }
    // The last point seen over one of the program's windows, if any.
    std::optional<QPoint> lastPoint() const { return lastPoint_; }
    // The window a held button was pressed on, or null.
    QWindow* grabWindow() const { return grabWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QWindow*)> grabEnded_;
    std::function<void(const QWindow*)> left_;
    QPointer<QWindow> window_;
    QPointer<QWindow> grabWindow_;
    std::optional<QPoint> lastPoint_;
};

}  // namespace tolvane::shell::wayland
