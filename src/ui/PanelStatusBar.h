#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace tolvane::ui {

// A status bar of fixed-width text panels; a click anywhere on it is one
// click of the bar.
class PanelStatusBar : public QWidget {
    Q_OBJECT
public:
    struct Panel {
        int width;  // the last panel takes whatever width is left
        Qt::Alignment alignment;
    };

    PanelStatusBar(std::vector<Panel> panels, QWidget* parent);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    QString panelText(int index) const { return texts_.value(index); }
    // Repaints only when the text really changes.
    void setPanelText(int index, const QString& text);
    QRect panelRect(int index) const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<Panel> panels_;
    QStringList texts_;
};

}  // namespace tolvane::ui
