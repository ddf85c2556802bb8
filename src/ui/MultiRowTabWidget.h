#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QKeyEvent;
class QStackedWidget;

namespace tolvane::ui {

// Tabs above a stack of pages. Unlike QTabBar, the tabs wrap into further
// rows when they do not fit in one, so every category stays reachable.
//
// With the focus on the tab row, Left and Right choose the neighbouring tab,
// Down moves the focus into the page, and the Menu key or Shift+F10 asks for
// the context menu as a right click on the row does, and Ctrl+Shift+Left
// and Ctrl+Shift+Right ask to move the showing tab one place.
//
// A tab dragged by Qt's start-drag distance and released over another tab
// asks to move to that tab's place.
class MultiRowTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabWidget(QWidget* parent);

    // Appends a page with this caption; it becomes the last page.
    QWidget* addPage(const QString& caption);
    int count() const { return static_cast<int>(captions_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    // The step a key asks of the whole window: +1 for Ctrl+Tab and
    // Ctrl+PageDown, -1 for Ctrl+Shift+Tab and Ctrl+PageUp, else 0.
    static int stepForKey(const QKeyEvent& event);
    // Chooses the tab `step` places on, wrapping round at either end.
    void stepCurrentIndex(int step);
    // Gives the focus to the first control of the showing page that takes it.
    void focusFirstOnPage();
    QWidget* page(int index) const;
    QString caption(int index) const { return captions_.value(index); }
    bool isPageShowing(int index) const { return index == current_; }

    // Where tab `index` lies, in this widget's coordinates.
    QRect tabRect(int index) const;
    int tabRowCount() const;
    int tabAt(const QPoint& position) const;

Q_SIGNALS:
    void currentChanged(int index);
    // Tab `from` is to stand at place `to`; the widget itself moves nothing.
    void tabMoveRequested(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutTabs();
    int naturalTabWidth(const QString& caption) const;
    void appendTabRect(int naturalWidth);
    void placePages();
    int rowHeight() const;
    void requestMove(int from, int to);

    QStringList captions_;
    std::vector<int> naturalWidths_;  // measured once per caption and font
    std::vector<QRect> tabRects_;
    QStackedWidget* pages_;
    int current_ = -1;
    // The tab pressed with the left button, where, and whether it is dragged.
    int pressedTab_ = -1;
    QPoint pressedAt_;
    bool dragging_ = false;
};

}  // namespace tolvane::ui
