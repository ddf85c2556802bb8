#pragma once

#include "ui/FixedDialog.h"

class QPlainTextEdit;
class QPushButton;

namespace tolvane::shell {
class Platform;
}

namespace tolvane::ui {

// The About dialog: the program's facts, and buttons that open the web site
// and the blog. It holds no state and changes nothing.
class Tfrm_about : public FixedDialog {
    Q_OBJECT
public:
    Tfrm_about(QWidget* owner, shell::Platform& platform);

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    shell::Platform& platform_;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

}  // namespace tolvane::ui
