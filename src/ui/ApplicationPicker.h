#pragma once

#include "shell/launching/InstalledApplications.h"
#include "ui/FixedDialog.h"

#include <optional>

class QLineEdit;
class QListWidget;

namespace tolvane::shell {
class Platform;
}

namespace tolvane::ui {

// Lists installed applications with their icons; the filter box narrows
// the list to the names that hold its text, without regard to case. Return
// or a double click chooses the current row.
class ApplicationPicker : public FixedDialog {
    Q_OBJECT
public:
    ApplicationPicker(QWidget* owner, shell::Platform& platform,
                      const QList<shell::InstalledApplication>& applications);

    // The application chosen, once the dialog was accepted.
    std::optional<shell::InstalledApplication> chosen() const;

private:
    void applyFilter(const QString& text);

    QList<shell::InstalledApplication> applications_;
    QLineEdit* filter_;
    QListWidget* list_;
};

}  // namespace tolvane::ui
