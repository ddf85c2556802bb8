#pragma once

#include <QObject>

class QAbstractItemView;

namespace tolvane::ui {

// Clears a view's selection when a mouse button is pressed on the part of it
// that holds no item. Qt 6.4 does so for a single selection itself; later
// versions keep the selected row, and the dialogs behave the same on every Qt.
class EmptyAreaClearsSelection : public QObject {
    Q_OBJECT
public:
    // The watcher is the view's child.
    explicit EmptyAreaClearsSelection(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
};

}  // namespace tolvane::ui
