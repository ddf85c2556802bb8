#pragma once

#include <QDialog>
#include <QFont>
#include <QMargins>

class QPushButton;

namespace tolvane::ui {

// The program's font: Tahoma at 11 pixels, the desktop's font where Tahoma
// is missing.
QFont programFont();

// A push button at a fixed place that answers Return only while it has the
// focus.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry);

// The frame shared by the program's dialogs: a fixed client size, a title bar
// with the close box only, the program's font, and centred on the primary
// screen by its outer frame when shown.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QWidget* owner, const QString& name, const QString& caption, QSize clientSize);

    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void centreOnScreen(const QMargins& frame);

    // Set while the window manager has yet to frame the dialog just shown.
    bool awaitingFrame_ = false;
};

}  // namespace tolvane::ui
