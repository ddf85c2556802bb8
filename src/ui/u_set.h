#pragma once

#include "catalogue/Catalogue.h"
#include "ui/FixedDialog.h"

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace tolvane::shell {
class Platform;
}

namespace tolvane::ui {

// The settings dialog: lists the categories of the catalogue and the items
// of the chosen one, adds and deletes both straight in the catalogue file,
// and restarts the panel when it is closed after any change.
class Tfrm_set : public FixedDialog {
    Q_OBJECT
public:
    // restartPanel is the panel's restart; it throws std::exception when the
    // position file or the restart script cannot be written.
    Tfrm_set(QWidget* owner, shell::Platform& platform, QString cataloguePath, std::function<void()> restartPanel);

    // Puts the focus in the category-name box, for a drop onto a panel that
    // has no category yet.
    void focusCategoryName();

    // Chooses the category's row and the item's row, as clicks on them would,
    // so that the item's name and target stand in the boxes for editing.
    void selectItem(const QString& category, const QString& item);

    // Escape, the close box and a window-manager close all end here.
    void reject() override;

private:
    void buildControls();
    void FormCreate();
    void ListBox1Click();
    void ShowCategoryItems(const QString& category);
    void lvSelectItem();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // Edits: "修改" replaces the chosen item in place; "上移" and "下移" move
    // the chosen category or item one place.
    void Button6Click();
    // "程序…": fills the boxes from an installed application's desktop entry.
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void FormCloseQuery();

    QFileDialog* openFileDialog();
    int selectedCategoryRow() const;
    void showHint(const QString& text);
    // Shows why a name cannot go into the catalogue (blank, or holding a
    // character the file cannot hold); true when one cannot.
    bool refuseUnusableNames(const QString& category, const std::optional<QString>& item);
    // Shows that "修改", "上移" and "下移" act only in the chosen category when
    // the category box names another; true when it does.
    bool refuseAnotherCategory(const QString& chosen);
    void moveSelectedCategory(int step);
    void moveSelectedItem(int step);
    void selectItemRow(const QString& item);
    // The lists as the file holds them after a command: the categories in
    // file order, then those added here that have no section yet; the items
    // of the chosen category. The row of `chosen` stays chosen, without the
    // effects of a click.
    void showCategoryRows(const QString& chosen);
    void showItemRows(const QString& chosen);
    QString chosenCategory() const;

    shell::Platform& platform_;
    std::function<void()> restartPanel_;
    catalogue::Catalogue SettingsCatalogue;
    int SettingsChanged = 0;
    // Categories added with "添加" that have no section yet.
    QStringList addedCategories_;

    QGroupBox* GroupBox1;
    QListWidget* ListBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QGroupBox* GroupBox2;
    QTreeWidget* lv;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QStatusBar* sp;
    QLabel* spPanel;
    QFileDialog* od = nullptr;
};

}  // namespace tolvane::ui
