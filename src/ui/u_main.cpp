#include "ui/u_main.h"

#include "announcements/AnnouncementFeed.h"
#include "catalogue/PathNames.h"
#include "catalogue/PositionFile.h"
#include "catalogue/WebTarget.h"
#include "shell/session/Autostart.h"
#include "shell/session/RestartScript.h"
#include "ui/Accessibility.h"
#include "ui/ActivateOnPress.h"
#include "ui/DeferredIcon.h"
#include "ui/DockingController.h"
#include "ui/ErrorBoundary.h"
#include "ui/FixedDialog.h"
#include "ui/KeyboardUse.h"
#include "ui/LaunchButton.h"
#include "ui/Log.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
#include "ui/TitleStrip.h"
#include "ui/u_about.h"
#include "ui/u_set.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include <exception>

// The program's pictures live in a static library, whose resources must be
// registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tolvane::ui {

namespace {

// Local files carried by a drop; other URLs are not ours to add.
QStringList localFilesOf(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

}  // namespace

Tfrm_panel::Tfrm_panel(shell::Platform& platform, windowsystem::WindowSystem& windowSystem,
                       PanelEnvironment environment)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), platform_(platform), windowSystem_(windowSystem),
      environment_(std::move(environment))
{
    registerResources();
    // Before the tab row and the status bar exist, which describe themselves
    // to screen readers through it.
    installAccessibleFactory();
    setObjectName(QStringLiteral("frm_panel"));
    setWindowTitle(QStringLiteral("Tolvane"));
    buildLayout();
    buildPopupMenu();
    connectHandlers();

    // The timers run from the panel's creation; their ticks come once the
    // event loop runs.
    Timer1.start(500);
    Timer2.start(500);
    Timer3.start(5000);
    docking_ = new DockingController(this, *titleStrip, Timer1, Timer2, windowSystem_);
    keyboardUse_ = new KeyboardUse(this, *PageControl1, *docking_, windowSystem_);

    guarded(platform_, [this] { FormCreate(); });
}

Tfrm_panel::~Tfrm_panel() = default;

void Tfrm_panel::buildLayout()
{
    setFont(programFont());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + TitleStrip::kHeight + 2 * kBorder);
    setAcceptDrops(true);

    titleStrip = new TitleStrip(this);
    titleStrip->setGeometry(kBorder, kBorder, kClientWidth, TitleStrip::kHeight);

    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("ClientArea"));
    clientArea->setGeometry(kBorder, kBorder + TitleStrip::kHeight, kClientWidth, kClientHeight);

    // Creation order is stacking order: a later control lies in front.
    PageControl1 = new MultiRowTabWidget(clientArea);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 652, 104);

    sp = new PanelStatusBar({{120, Qt::AlignHCenter}, {330, Qt::AlignHCenter}, {50, Qt::AlignLeft}}, clientArea);
    sp->setObjectName(QStringLiteral("sp"));
    sp->setGeometry(0, 104, 652, 19);

    Button1 = new QPushButton(tr("关于"), clientArea);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(576, 103, 75, 21);

    Button2 = new QPushButton(tr("设置"), clientArea);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(502, 103, 75, 21);

    CheckBox1 = new QCheckBox(tr("开机运行程序"), clientArea);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 106, 97, 16);
    CheckBox1->setAutoFillBackground(true);
    CheckBox1->setBackgroundRole(QPalette::Button);

    setTabOrder(PageControl1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, CheckBox1);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer3.setObjectName(QStringLiteral("Timer3"));

    ImageList1 << deferredFileIcon(QStringLiteral(":/tolvane/tolvane-32.png"));
}

void Tfrm_panel::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(tr("添加按钮"));
    N2 = PopupMenu1->addAction(tr("删除按钮"));
    N9 = PopupMenu1->addAction(tr("编辑按钮"));
    N9->setObjectName(QStringLiteral("N9"));
    N3 = PopupMenu1->addAction(tr("打开目录"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu1->addAction(tr("添加分类"));
    N6 = PopupMenu1->addAction(tr("删除分类"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N7"));
    N8 = PopupMenu1->addAction(tr("退出"));
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N3->setObjectName(QStringLiteral("N3"));
    N5->setObjectName(QStringLiteral("N5"));
    N6->setObjectName(QStringLiteral("N6"));
    N8->setObjectName(QStringLiteral("N8"));

    // PopupMenu1 belongs to the tab control (its tab row and, through them,
    // the pages), to the settings button and to every launch button.
    for (QWidget* owner : {static_cast<QWidget*>(PageControl1), static_cast<QWidget*>(Button2)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint& at) { showPopupMenu(owner->mapToGlobal(at), nullptr); });
    }
}

void Tfrm_panel::connectHandlers()
{
    connect(N1, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N1Click));
    connect(N2, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N2Click));
    connect(N9, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N9Click));
    connect(N3, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N3Click));
    connect(N5, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N5Click));
    connect(N6, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N6Click));
    connect(N8, &QAction::triggered, this, guardedSlot(platform_, this, &Tfrm_panel::N8Click));
    connect(PageControl1, &MultiRowTabWidget::tabMoveRequested, this,
            guardedSlot(platform_, this, &Tfrm_panel::PageControl1TabMove));
    connect(Button1, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_panel::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_panel::Button2Click));
    connect(CheckBox1, &QCheckBox::toggled, this, guardedSlot(platform_, this, &Tfrm_panel::CheckBox1Click));
    connect(sp, &PanelStatusBar::clicked, this, guardedSlot(platform_, this, &Tfrm_panel::spClick));
    connect(&Timer1, &QTimer::timeout, this, guardedSlot(platform_, this, &Tfrm_panel::Timer1Timer));
    connect(&Timer2, &QTimer::timeout, this, guardedSlot(platform_, this, &Tfrm_panel::Timer2Timer));
    connect(&Timer3, &QTimer::timeout, this, guardedSlot(platform_, this, &Tfrm_panel::Timer3Timer));
    connect(titleStrip, &TitleStrip::dragged, this,
            [this](const QPoint& topLeft) { windowSystem_.movePanel(this, topLeft); });
}

std::optional<QString> Tfrm_panel::currentCategory() const
{
    const int current = PageControl1->currentIndex();
    if (current < 0)
        return std::nullopt;
    return PageControl1->caption(current);
}

QString Tfrm_panel::positionFileName() const
{
    return environment_.dataDirectory + QStringLiteral("temp.ini");
}

void Tfrm_panel::finishStartup()
{
    // Window lists show this icon, and the dock window keeps out of them;
    // the panel's own picture does not, so it is decoded once that is out.
    setWindowIcon(QIcon(QStringLiteral(":/tolvane/tolvane-128.png")));
    frm_set = new Tfrm_set(this, platform_, environment_.dataDirectory + QStringLiteral("config.ini"),
                           [this] { RestartPanel(); });
    frm_about = new Tfrm_about(this, platform_);
}

QRect Tfrm_panel::outerGeometry() const
{
    return docking_->outerGeometry();
}

void Tfrm_panel::setOuterPosition(int left, int top)
{
    docking_->moveTo({left, top});
}

// ---- start-up and close ----------------------------------------------------

void Tfrm_panel::FormCreate()
{
    LoadAutostartState();
    LoadPanelPosition();
    RemoveRestartScript();
    PanelCatalogue = std::make_unique<catalogue::Catalogue>(environment_.dataDirectory + QStringLiteral("config.ini"));
    CategoryNames.clear();
    ItemNames.clear();
    additem();
    // Drops are accepted from the layout on (setAcceptDrops); the window
    // system keeps the panel on top and off the taskbar.
    windowSystem_.preparePanel(this);
    new ActivateOnPress(this, windowSystem_);
}

void Tfrm_panel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        guarded(platform_, [this] { FormShow(); });
    }
}

void Tfrm_panel::FormShow()
{
    // The dock window type set before showing keeps the panel off the
    // taskbar and the pager; nothing more to hide.
}

void Tfrm_panel::closeEvent(QCloseEvent* event)
{
    guarded(platform_, [this] { FormClose(); });
    event->accept();
}

void Tfrm_panel::FormClose()
{
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    // A position that cannot be saved is reported, and the panel closes all
    // the same: a program that cannot be closed would be worse.
    SavePanelPosition();
}

void Tfrm_panel::keyPressEvent(QKeyEvent* event)
{
    // Window managers do not close a dock window on Alt+F4; some pass the
    // key on to it instead.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    if (const int step = MultiRowTabWidget::stepForKey(*event)) {
        switchCategoryByKey(step);
        return;
    }
    if (event->key() == Qt::Key_Escape && keyboardUse_->inUse()) {
        keyboardUse_->end(windowsystem::KeyboardReturn::ToPrevious);
        return;
    }
    // 1 to 8 start the showing tab's items, on the main keys or the keypad.
    if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_8
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (LaunchButton* button = showingButton(event->key() - Qt::Key_1))
            button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_panel::switchCategoryByKey(int step)
{
    // A focus on the page that goes away follows to the new page.
    QWidget* focused = focusWidget();
    const bool onPage = focused != nullptr && focused != PageControl1 && PageControl1->isAncestorOf(focused);
    PageControl1->stepCurrentIndex(step);
    if (onPage) {
        PageControl1->setFocus(Qt::ShortcutFocusReason);
        PageControl1->focusFirstOnPage();
    }
}

void Tfrm_panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // What start-up makes that the panel's first picture does not show (the
    // window icon, the dialogs that are never shown) is made once that
    // picture is out, off its way.
    if (!startupFinishRequested_) {
        startupFinishRequested_ = true;
        QMetaObject::invokeMethod(this, &Tfrm_panel::finishStartup, Qt::QueuedConnection);
    }
}

// ---- tabs and launch buttons ----------------------------------------------

void Tfrm_panel::additem()
{
    CategoryNames = PanelCatalogue->categories();
    for (const QString& category : std::as_const(CategoryNames)) {
        QWidget* page = PageControl1->addPage(category);
        ItemNames = PanelCatalogue->items(category);
        for (const QString& item : catalogue::Catalogue::shownItems(ItemNames)) {
            LaunchButton* button = addLaunchButton(page, item);
            const QString target = PanelCatalogue->target(category, item);
            button->setTarget(target);
            const QIcon icon = IconForTarget(target);
            if (!icon.isNull())
                ImageList1 << icon;
            button->setImage(static_cast<int>(ImageList1.size()) - 1, ImageList1.last());
        }
    }
    PageControl1->setCurrentIndex(0);
}

LaunchButton* Tfrm_panel::addLaunchButton(QWidget* page, const QString& caption)
{
    auto* button = new LaunchButton(caption, page);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    row->insertWidget(row->count() - 1, button);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](const QPoint& at) { showPopupMenu(button->mapToGlobal(at), button); });
    connect(button, &QPushButton::clicked, this, guardedSlot(platform_, [this, button] { LaunchButtonClick(button); }));
    connect(button, &LaunchButton::mouseMoved, this,
            guardedSlot(platform_, [this, button] { LaunchButtonMouseMove(button); }));
    connect(button, &LaunchButton::moveRequested, this,
            [this, button](int toIndex) { guarded(platform_, [&] { LaunchButtonMove(button, toIndex); }); });
    return button;
}

LaunchButton* Tfrm_panel::showingButton(int index) const
{
    const QWidget* page = PageControl1->page(PageControl1->currentIndex());
    if (page == nullptr)
        return nullptr;
    QList<LaunchButton*> buttons;
    for (int i = 0; i < page->layout()->count(); ++i)
        if (auto* button = qobject_cast<LaunchButton*>(page->layout()->itemAt(i)->widget()))
            buttons << button;
    return buttons.value(index);
}

QIcon Tfrm_panel::IconForTarget(const QString& target)
{
    return platform_.iconForPath(catalogue::isWebTarget(target) ? GetIEAppPath() : target);
}

QString Tfrm_panel::GetIEAppPath()
{
    return platform_.browserPath();
}

// ---- position file and restart ---------------------------------------------

void Tfrm_panel::LoadPanelPosition()
{
    const catalogue::PanelPosition position = catalogue::PositionFile(positionFileName()).load();
    // Always moved, even to where the window already is: an unmoved window
    // carries no position for the window manager, which would place it.
    windowSystem_.movePanel(this, {outerGeometry().left(), position.top});
    windowSystem_.movePanel(this, {position.left, position.top});
}

void Tfrm_panel::SavePanelPosition()
{
    // Where the window really is: a window manager may have put it elsewhere
    // than the last move asked for.
    const QPoint position = windowSystem_.panelPosition(this);
    catalogue::PositionFile(positionFileName()).save({position.x(), position.y()});
}

void Tfrm_panel::RemoveRestartScript()
{
    shell::removeRestartScript(kRestartScriptName);
}

void Tfrm_panel::RestartPanel()
{
    SavePanelPosition();
    shell::writeRestartScript(kRestartScriptName,
                              shell::restartScriptText(environment_.programPath, QCoreApplication::applicationPid()));
    // A script that cannot start throws: the error is shown and the panel
    // stays, rather than quitting for good.
    platform_.startRestartScript(kRestartScriptName);
    qCInfo(lcUi) << "restarting";
    platform_.quit();
}

// ---- start at login ---------------------------------------------------------

void Tfrm_panel::LoadAutostartState()
{
    if (!shell::autostartEntryExists())
        return;
    {
        const QSignalBlocker quiet(CheckBox1);
        CheckBox1->setChecked(true);
    }
    // The entry is brought up to this program's path. One that cannot be
    // rewritten still starts a program at login, so the box shows it ticked
    // and the reason goes to the log, not into an error box at every start.
    try {
        shell::writeAutostartEntry(environment_.programPath);
    } catch (const std::exception& e) {
        qCWarning(lcUi).noquote() << "the autostart entry stays as it is:" << e.what();
    }
}

void Tfrm_panel::CheckBox1Click()
{
    const bool ticked = CheckBox1->isChecked();
    try {
        if (ticked)
            shell::writeAutostartEntry(environment_.programPath);
        else
            shell::removeAutostartEntry();
    } catch (...) {
        // The box never claims what the login start-up does not have.
        const QSignalBlocker quiet(CheckBox1);
        CheckBox1->setChecked(!ticked);
        throw;
    }
}

// ---- launching and commands -------------------------------------------------

void Tfrm_panel::LaunchButtonClick(LaunchButton* button)
{
    // Read at every click, so that a hand edit of the file counts at once;
    // an empty target is still handed on.
    const std::optional<QString> category = currentCategory();
    platform_.openTarget(category ? PanelCatalogue->target(*category, button->text()) : QString());
    // The program started takes the keyboard, by the launch's id or token.
    keyboardUse_->end(windowsystem::KeyboardReturn::ToLaunched);
}

void Tfrm_panel::LaunchButtonMouseMove(LaunchButton* button)
{
    sp->setPanelText(0, button->hint());
}

void Tfrm_panel::LaunchButtonMove(LaunchButton* button, int toIndex)
{
    const std::optional<QString> category = currentCategory();
    if (category && PanelCatalogue->moveItem(*category, button->text(), toIndex))
        RestartPanel();
}

void Tfrm_panel::PageControl1TabMove(int fromIndex, int toIndex)
{
    if (PanelCatalogue->moveCategory(PageControl1->caption(fromIndex), toIndex))
        RestartPanel();
}

void Tfrm_panel::showPopupMenu(const QPoint& globalPosition, LaunchButton* item)
{
    popupItemName_ = item != nullptr ? item->text() : QString();
    windowSystem_.popupMenu(PopupMenu1, this, globalPosition);
}

void Tfrm_panel::N1Click()
{
    openSettingsDialog(false);
}

void Tfrm_panel::N2Click()
{
    const std::optional<QString> category = currentCategory();
    if (category && !popupItemName_.isEmpty())
        PanelCatalogue->removeItem(*category, popupItemName_);
    RestartPanel();
}

void Tfrm_panel::N9Click()
{
    const std::optional<QString> category = currentCategory();
    if (!category) {
        openSettingsDialog(false);
        return;
    }
    newSettingsDialog()->selectItem(*category, popupItemName_);
    frm_set->exec();
}

void Tfrm_panel::N3Click()
{
    const std::optional<QString> category = currentCategory();
    if (category && !popupItemName_.isEmpty())
        platform_.openTarget(catalogue::directoryPart(PanelCatalogue->target(*category, popupItemName_)));
}

void Tfrm_panel::N5Click()
{
    openSettingsDialog(false);
}

void Tfrm_panel::N6Click()
{
    if (!platform_.askYesNo(tr("删除分类将同时删除分类下所有项目，是否删除"), tr("提示")))
        return;
    if (const std::optional<QString> category = currentCategory())
        PanelCatalogue->removeCategory(*category);
    RestartPanel();
}

void Tfrm_panel::N8Click()
{
    close();
}

void Tfrm_panel::Button1Click()
{
    frm_about = new Tfrm_about(this, platform_);
    frm_about->exec();
}

void Tfrm_panel::Button2Click()
{
    openSettingsDialog(false);
}

Tfrm_set* Tfrm_panel::newSettingsDialog()
{
    frm_set = new Tfrm_set(this, platform_, PanelCatalogue->fileName(), [this] { RestartPanel(); });
    return frm_set;
}

void Tfrm_panel::openSettingsDialog(bool focusCategoryName)
{
    newSettingsDialog();
    if (focusCategoryName)
        frm_set->focusCategoryName();
    frm_set->exec();
}

void Tfrm_panel::DropFiles(const QStringList& paths)
{
    const std::optional<QString> category = currentCategory();
    if (!category) {
        openSettingsDialog(true);
        return;
    }
    PanelCatalogue->addDroppedPaths(*category, paths);
    RestartPanel();
}

void Tfrm_panel::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFilesOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Tfrm_panel::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFilesOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Tfrm_panel::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFilesOf(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    guarded(platform_, [this, &paths] { DropFiles(paths); });
}

// ---- edge docking -----------------------------------------------------------

void Tfrm_panel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    docking_->wake();
}

void Tfrm_panel::Timer1Timer()
{
    docking_->revealTick();
}

void Tfrm_panel::Timer2Timer()
{
    docking_->hideTick();
}

void Tfrm_panel::comeForward(const shell::ShowRequest& request)
{
    showNormal();
    docking_->comeForward();
    raise();
    keyboardUse_->begin({request.startupId, request.activationToken});
}

// ---- announcements ----------------------------------------------------------

QString Tfrm_panel::GetTempDirectory()
{
    return environment_.tempDirectory();
}

void Tfrm_panel::Timer3Timer()
{
    // A fetch is taken up at the tick after it ended, not when it ended, so
    // that only the tick wakes the panel; its titles show from that tick, as
    // they would anyway.
    receiveFinishedFetch();
    if (Announcements.isEmpty())
        FetchAnnouncements();
    else
        ShowNextAnnouncement();
}

void Tfrm_panel::FetchAnnouncements()
{
    if (!feed_)
        feed_ = std::make_unique<announcements::AnnouncementFeed>(environment_.feedUrl,
                                                                  [this] { return GetTempDirectory(); });
    feed_->startAttempt();
}

void Tfrm_panel::receiveFinishedFetch()
{
    if (!feed_)
        return;
    if (const std::optional<announcements::Announcements> received = feed_->takeFinishedAttempt())
        Announcements.receive(received->titles, received->links);
}

void Tfrm_panel::ShowNextAnnouncement()
{
    sp->setPanelText(1, Announcements.showNext());
}

void Tfrm_panel::spClick()
{
    const QString link = Announcements.linkToOpen();
    if (!link.isEmpty())
        platform_.openTarget(link);
}

}  // namespace tolvane::ui
