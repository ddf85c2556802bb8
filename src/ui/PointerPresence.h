#pragma once

#include <QObject>
#include <QSet>

#include <optional>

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

    // Unknown until the first enter or leave event has come.
    std::optional<bool> overProgramWindow() const;

Q_SIGNALS:
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget(QObject* window);

    bool known_ = false;
    QSet<QObject*> windowsUnderPointer_;
};

}  // namespace tolvane::ui
