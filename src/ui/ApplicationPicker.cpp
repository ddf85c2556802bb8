/*
 * A fixed-size dialog that makes one list row per application, in the order given, so a row index
 * reads the same entry in applications_. Typing in the filter hides rows whose names lack the text
 * and makes the first shown row current; accepting the dialog yields that row's application.
 */
#include "ui/ApplicationPicker.h"

#include "shell/Platform.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tolvane::ui {

ApplicationPicker::ApplicationPicker(QWidget* owner, shell::Platform& platform,
                                     const QList<shell::InstalledApplication>& applications)
    : FixedDialog(owner, QStringLiteral("ApplicationPicker"), tr("选择程序"), QSize(300, 360)),
      applications_(applications), filter_(new QLineEdit(this)), list_(new QListWidget(this))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setGeometry(8, 8, 284, 22);
    filter_->setPlaceholderText(tr("筛选"));
    list_->setObjectName(QStringLiteral("applications"));
    list_->setGeometry(8, 36, 284, 282);
    list_->setIconSize(QSize(24, 24));
    // Rows are made in the order of applications_, which is the parallel indexing that applyFilter
    // and chosen rely on.
    for (const shell::InstalledApplication& application : std::as_const(applications_))
        new QListWidgetItem(platform.iconForPath(application.filePath), application.name, list_);
    list_->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setGeometry(8, 326, 284, 26);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(filter_, &QLineEdit::textChanged, this, &ApplicationPicker::applyFilter);
    connect(filter_, &QLineEdit::returnPressed, this, &QDialog::accept);
    filter_->setFocus();
}

void ApplicationPicker::applyFilter(const QString& text)
{
    // first stays -1 when no name matches, and making row -1 current leaves no current row, so
    // chosen returns nothing.
    int first = -1;
    for (int row = 0; row < list_->count(); ++row) {
        // The match is a case-insensitive substring test: the filter "te" over "Terminal",
        // "Editor" and "Notes" shows rows 0 and 2, and row 0 becomes current.
        const bool shown = applications_[row].name.contains(text, Qt::CaseInsensitive);
        list_->item(row)->setHidden(!shown);
        if (shown && first < 0)
            first = row;
    }
    list_->setCurrentRow(first);
}

std::optional<shell::InstalledApplication> ApplicationPicker::chosen() const
{
    const int row = list_->currentRow();
    // A result needs an accepted dialog and a current row that is present and not hidden by the
    // filter.
    if (result() != QDialog::Accepted || row < 0 || list_->item(row)->isHidden())
        return std::nullopt;
    return applications_[row];
}

}  // namespace tolvane::ui
