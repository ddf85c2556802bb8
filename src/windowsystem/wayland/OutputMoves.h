#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>

class QScreen;
class QWidget;

namespace tolvane::windowsystem::wayland {

class Connection;
class LayerSurface;

// The native panel's layer surface and the output it stands on. A layer
// surface stays on its output: the panel moves to another output when asked
// to settle there (settle), and when its output goes away. Where no output
// takes it (the compositor closes its surface, as for an output that went at
// the same moment, or does not configure it in time) the panel stands on
// none, shown nowhere, until the outputs change. Each surface made is handed
// to `surfaceMade` before it shows, for what the panel asks of it besides
// its place.
class OutputMoves {
public:
    OutputMoves(Connection& connection, std::function<void(LayerSurface&)> surfaceMade);
    ~OutputMoves();
    OutputMoves(const OutputMoves&) = delete;
    OutputMoves& operator=(const OutputMoves&) = delete;

    // Stands the panel, not yet shown, on the output its position lies on.
    void standPanel(QWidget* panel);

    QWidget* panel() const { return panel_; }
    // The panel's surface; null while it stands on no output.
    LayerSurface* surface() const { return surface_; }
    // The screen whose output holds the panel, the primary one while none does.
    QScreen* screen() const;
    // Where the panel's surface stands (Qt's window may lag behind it).
    QPoint position() const { return position_; }
    void setPosition(QPoint position) { position_ = position; }

    // Moves the panel's surface to the output its position lies on, if another.
    void settle();
    // Makes the panel's surface anew on the output it stands on.
    void remake();

private:
    // Gives the panel's window, which has a native surface that has never
    // been shown, a layer surface on the first of the screens whose output
    // takes it, the panel's place carried over from the frame `from` onto
    // that output; false where none does. Each try that fails leaves a
    // native surface that had a layer role: it is made anew for the next.
    bool standOnFirstOf(const QList<QScreen*>& screens, const QRect& from);
    // Makes the panel's native window anew and stands it on the first of the
    // screens that takes it; it stays shown, nowhere where none does.
    void moveSurfaceTo(const QList<QScreen*>& screens, const QRect& from);
    void screenAdded(QScreen* screen);
    void screenRemoved(QScreen* screen);
    void surfaceClosed();

    Connection& connection_;
    std::function<void(LayerSurface&)> surfaceMade_;
    QPointer<QWidget> panel_;
    QPoint position_;
    QPointer<LayerSurface> surface_;
    // The screen whose output holds the panel's surface, and that output's
    // frame, which stays known once the screen is gone.
    QPointer<QScreen> screen_;
    QRect frame_;
    QMetaObject::Connection screenAddedConnection_;
    QMetaObject::Connection screenRemovedConnection_;
};

}  // namespace tolvane::windowsystem::wayland
