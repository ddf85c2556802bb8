#pragma once

#include <QPushButton>

namespace tolvane::ui {

// A launch button: the item's icon (32x32) stands above its caption, 15
// pixels below the button's top edge. The hint (the button's image number
// in decimal) is kept on the button for the status bar, never shown as a
// tooltip.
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

Q_SIGNALS:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int imageIndex_ = 0;
    QString hint_;
};

}  // namespace tolvane::ui
