#pragma once

#include <QPushButton>

#include <optional>

namespace tolvane::ui {

// A launch button: the item's icon (32x32) stands above its caption, 15
// pixels below the button's top edge. The hint (the button's image number
// in decimal) is kept on the button for the status bar; the tooltip and the
// accessible description show the target as the catalogue stores it.
//
// Keys: Left and Right move the focus to the neighbouring button of the
// page, Up to the tab row; Return and Enter launch as Space does; the Menu
// key and Shift+F10 ask for the context menu as a right click does;
// Ctrl+Shift+Left and Ctrl+Shift+Right ask to move the item one place.
//
// Dragging: a press that moves Qt's start-drag distance is a drag, not a
// click; released over a button of the same page, it asks to move the item
// to that button's place.
class LaunchButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;
    static constexpr int kIconSize = 32;
    static constexpr int kIconTopMargin = 15;

    LaunchButton(const QString& caption, QWidget* page);

    int imageIndex() const { return imageIndex_; }
    QString hint() const { return hint_; }
    void setImage(int imageIndex, const QIcon& icon);
    void setTarget(const QString& target);

Q_SIGNALS:
    void mouseMoved();
    // The item is to stand at place toIndex (from 0) of its page.
    void moveRequested(int toIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The launch buttons of this button's page, in their order.
    QList<LaunchButton*> row() const;
    void focusNeighbour(int step);
    void requestMove(int toIndex);

    std::optional<QPoint> pressedAt_;  // while the left button is held
    bool dragging_ = false;

    int imageIndex_ = 0;
    QString hint_;
};

}  // namespace tolvane::ui
