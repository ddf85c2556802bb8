#pragma once

#include <QPoint>
#include <QWidget>

namespace tolvane::ui {

// The panel's own title bar. Window managers would clamp a decorated window
// back onto the screen, so the panel is frameless and draws this strip: the
// caption, a close box, and a drag area that tells where the hand puts the
// window.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    explicit TitleStrip(QWidget* parent);

    QRect closeBoxRect() const;
    // The strip is held and moves the window with the pointer.
    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // The window's outer top-left corner where the hand holding the strip
    // puts it.
    void dragged(const QPoint& topLeft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
    bool closePressed_ = false;
    QPoint dragOffset_;
};

}  // namespace tolvane::ui
