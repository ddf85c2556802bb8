#pragma once

#include "announcements/Rotation.h"
#include "catalogue/Catalogue.h"
#include "shell/Platform.h"
#include "shell/session/RestartScript.h"
#include "shell/session/ShowRequest.h"
#include "windowsystem/WindowSystem.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

namespace tolvane::announcements {
class AnnouncementFeed;
}

namespace tolvane::ui {

class DockingController;
class KeyboardUse;
class LaunchButton;
class MultiRowTabWidget;
class PanelStatusBar;
class TitleStrip;
class Tfrm_about;
class Tfrm_set;

// Where the panel finds its files and its feed.
struct PanelEnvironment {
    QString programPath;    // the running program's file
    QString dataDirectory;  // holds config.ini and temp.ini; ends with '/'
    QString feedUrl;
    std::function<QString()> tempDirectory;  // private to the user; ends with '/'
};

// The launcher panel: tabs of launch buttons built from the catalogue, a
// status bar with the announcement ticker, and the commands that edit the
// catalogue and restart the program.
class Tfrm_panel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 652;
    static constexpr int kClientHeight = 123;
    static constexpr int kBorder = 1;
    static inline const QString kRestartScriptName = shell::kRestartScriptName;

    // Lays the window out and runs FormCreate; the caller shows it.
    Tfrm_panel(shell::Platform& platform, windowsystem::WindowSystem& windowSystem, PanelEnvironment environment);
    ~Tfrm_panel() override;

    // The settings and About dialogs made just after the panel's first paint
    // (never shown) and the ones each command opens; all are owned by the panel.
    Tfrm_set* frm_set = nullptr;
    Tfrm_about* frm_about = nullptr;

    // Controls, named as the rest of the program knows them.
    TitleStrip* titleStrip = nullptr;
    QWidget* clientArea = nullptr;
    MultiRowTabWidget* PageControl1 = nullptr;
    PanelStatusBar* sp = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QList<QIcon> ImageList1;
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N9 = nullptr;  // "编辑按钮", after "删除按钮"
    QAction* N3 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N8 = nullptr;

    QStringList CategoryNames;
    QStringList ItemNames;
    announcements::AnnouncementTicker Announcements;

    // The panel's outer position and size, the position as the window system
    // has it, so that a move it has made is seen at once.
    QRect outerGeometry() const;
    void setOuterPosition(int left, int top);

    void FormCreate();
    void FormShow();
    void FormClose();

    void additem();
    QIcon IconForTarget(const QString& target);
    QString GetIEAppPath();

    void LoadPanelPosition();
    void SavePanelPosition();
    void RemoveRestartScript();
    void RestartPanel();

    void LoadAutostartState();
    void CheckBox1Click();

    void LaunchButtonClick(LaunchButton* button);
    void LaunchButtonMouseMove(LaunchButton* button);
    // Reordering by drag or Ctrl+Shift+arrow: the catalogue is rewritten and
    // the panel restarts; a move to where the item already stands does nothing.
    void LaunchButtonMove(LaunchButton* button, int toIndex);
    void PageControl1TabMove(int fromIndex, int toIndex);
    void N1Click();
    void N2Click();
    void N9Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void Button1Click();
    void Button2Click();
    void DropFiles(const QStringList& paths);

    void Timer1Timer();
    void Timer2Timer();

    void Timer3Timer();
    void FetchAnnouncements();
    void ShowNextAnnouncement();
    void spClick();
    QString GetTempDirectory();

    // Shows the panel above the other windows, revealed when it hides at an
    // edge (as the pointer would reveal it), for a later start of the program,
    // and gives it the keyboard with the ids that start came with
    // (KeyboardUse.h).
    void comeForward(const shell::ShowRequest& request = {});
    KeyboardUse* keyboardUse() const { return keyboardUse_; }

    // Opens PopupMenu1 for a launch button's item, or for no item (nullptr).
    void showPopupMenu(const QPoint& globalPosition, LaunchButton* item);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildLayout();
    void buildPopupMenu();
    void connectHandlers();
    // The category of the tab that is showing; none without tabs.
    std::optional<QString> currentCategory() const;
    QString positionFileName() const;
    // A new settings dialog, kept in frm_set.
    Tfrm_set* newSettingsDialog();
    void openSettingsDialog(bool focusCategoryName);
    void switchCategoryByKey(int step);
    // The window icon and the dialogs made at start-up.
    void finishStartup();
    // Takes the announcements of a fetch that has ended since the last tick.
    void receiveFinishedFetch();
    LaunchButton* addLaunchButton(QWidget* page, const QString& caption);
    // The launch button at a place (from 0) of the showing tab, or null.
    LaunchButton* showingButton(int index) const;

    shell::Platform& platform_;
    windowsystem::WindowSystem& windowSystem_;
    PanelEnvironment environment_;
    std::unique_ptr<catalogue::Catalogue> PanelCatalogue;
    std::unique_ptr<announcements::AnnouncementFeed> feed_;
    QString popupItemName_;
    bool shownOnce_ = false;
    bool startupFinishRequested_ = false;
    DockingController* docking_ = nullptr;
    KeyboardUse* keyboardUse_ = nullptr;
};

}  // namespace tolvane::ui
