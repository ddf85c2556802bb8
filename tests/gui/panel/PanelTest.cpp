/*
 * Drives a Tfrm_panel through a PanelFixture, which builds the panel from a catalogue text and a
 * position text. The tests check the results through the fixture's files and through its
 * FakePlatform's records of opened targets, errors, questions, restart scripts and quit calls.
 * They cover the fixed layout, the tabs and buttons read from config.ini, launching, the popup
 * menu's edits and the restart that follows them, temp.ini positions, docking, pointer presence,
 * announcements, autostart, file drops, screen readers and keyboard use. Timer slots such as
 * Timer1Timer are called directly, so each docking step runs exactly where the test puts it.
 */
#include "PanelFixture.h"
#include "QtTestMain.h"

#include "shell/Autostart.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
#include "ui/PointerPresence.h"
#include "ui/TitleStrip.h"
#include "ui/u_set.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using tolvane::testing::PanelFixture;
using tolvane::ui::LaunchButton;

namespace {

// The tests index these buttons in the order the category lists its items, as the caption checks
// show.
QList<LaunchButton*> buttonsOn(tolvane::ui::Tfrm_panel& panel, int page)
{
    return panel.PageControl1->page(page)->findChildren<LaunchButton*>();
}

QStringList captionsOf(const QList<LaunchButton*>& buttons)
{
    QStringList captions;
    for (const LaunchButton* button : buttons)
        captions << button->text();
    return captions;
}

QStringList hintsOf(const QList<LaunchButton*>& buttons)
{
    QStringList hints;
    for (const LaunchButton* button : buttons)
        hints << button->hint();
    return hints;
}

QStringList tabCaptions(tolvane::ui::Tfrm_panel& panel)
{
    QStringList captions;
    for (int i = 0; i < panel.PageControl1->count(); ++i)
        captions << panel.PageControl1->caption(i);
    return captions;
}

// Delivers a drop of local files the way the window system does: an accepted
// enter, a move, then the drop.
void dropFiles(QWidget* target, const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    const QPoint at(50, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    delete data;
}

void openMenuOn(tolvane::ui::Tfrm_panel& panel, LaunchButton* button)
{
    panel.showPopupMenu(QPoint(10, 10), button);
    panel.PopupMenu1->hide();
}

// "Doc" sits in both categories with different targets, so a click shows which category's item was
// opened.
const QByteArray kTwoCategories =
    "[Office]\r\nWriter=/opt/office/writer\r\nDoc=/srv/office/doc.txt\r\n"
    "Calc=/opt/office/calc\r\n[Web]\r\nDoc=http://example.org/doc\r\n"
    "Mail=/usr/bin/mail\r\n";

}  // namespace

// Each slot is a separate case with its own fixture; QtTest runs them in the order they are
// declared here.
class PanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutMatchesTheWindowDesign();
    void buildsOneTabPerCategoryWithNumberedButtons();
    void buttonWithoutIconTakesTheLastImage();
    void webTargetsTakeTheBrowserIcon();
    void categoryLimitShowsFirstEightAndGoesOn();
    void emptyItemNameEndsTheCategoryListing();
    void tabsWrapIntoRowsThatStayClickable();
    void rightClickOnTabRowOrEmptyPageOpensTheMenuWithoutItem();
    void clickOpensTheShowingCategorysTarget();
    void clickReadsTheFileAnew();
    void hoverShowsTheImageNumber();
    void deleteButtonRemovesTheItemAndRestarts();
    void deleteButtonWithoutItemStillRestarts();
    void openFolderOpensTheTargetsDirectory();
    void deleteCategoryAsksFirst();
    void exitSavesThePosition();
    void altF4ClosesThePanel();
    void closeStillEndsWhenPositionCannotBeSaved();
    void positionFileRules_data();
    void positionFileRules();
    void restartFailsCleanlyWhenScriptCannotBeCreated();
    void restartThatCannotStartIsShownAndThePanelStays();
    void dropWritesItemsIntoTheShowingCategory();
    void dropOntoReadOnlyCatalogueShowsErrorWithoutRestart();
    void dropOntoPanelWithoutTabsOpensSettings();
    void dockedPanelHidesAndComesBack();
    void pointerLeavingTheProgramsWindowsIsElsewhereWhateverTheCursorReads();
    void dockingTimersRestWhileIdleAndWakeWhenThePointerEnters();
    void heldTitleStripKeepsThePanelUntilReleased();
    void enterNeedsMotionWhereTheWindowSystemSaysSo();
    void announcementsRotateAndOpenOnlyWebLinks();
    void autostartBoxFollowsTheEntry();
    void anEntryThatCannotBeRewrittenStartsWithoutAnErrorBox();
    void dropOfNamesTheFormatCannotHoldAddsThemMapped();
    void buttonsShowTheirTargetAsTooltipAndToScreenReaders();
    void screenReadersSeeTheTabRowStatusBarAndCheckBox();
    void keyboardSwitchesCategoriesMovesAndLaunches();
    void menuKeyOpensTheSameMenuAsARightClick();
};

void PanelTest::layoutMatchesTheWindowDesign()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QCOMPARE(panel.objectName(), QStringLiteral("frm_panel"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Tolvane"));
    QCOMPARE(panel.clientArea->size(), QSize(652, 123));
    // The window adds 2 px to the client area's width, and the title strip's height plus 2 px to
    // its height.
    QCOMPARE(panel.size(), QSize(654, 123 + tolvane::ui::TitleStrip::kHeight + 2));
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(panel.acceptDrops());

    QCOMPARE(panel.PageControl1->geometry(), QRect(0, 0, 652, 104));
    QCOMPARE(panel.sp->geometry(), QRect(0, 104, 652, 19));
    QCOMPARE(panel.Button1->geometry(), QRect(576, 103, 75, 21));
    QCOMPARE(panel.Button2->geometry(), QRect(502, 103, 75, 21));
    QCOMPARE(panel.CheckBox1->geometry(), QRect(8, 106, 97, 16));
    QCOMPARE(panel.Button1->text(), QStringLiteral("关于"));
    QCOMPARE(panel.Button2->text(), QStringLiteral("设置"));
    QCOMPARE(panel.CheckBox1->text(), QStringLiteral("开机运行程序"));
    QVERIFY(!panel.CheckBox1->isChecked());
    QCOMPARE(panel.sp->panelCount(), 3);
    QCOMPARE(panel.sp->panelRect(0).width(), 120);
    QCOMPARE(panel.sp->panelRect(1).width(), 330);
    QCOMPARE(panel.Button1->nextInFocusChain(), panel.Button2);
    QCOMPARE(panel.Button2->nextInFocusChain(), panel.CheckBox1);

    // Separators are written as "-", so the comparison covers the menu's grouping and order as
    // well as its texts.
    QStringList menu;
    for (QAction* action : panel.PopupMenu1->actions())
        menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(menu,
             (QStringList{"添加按钮", "删除按钮", "编辑按钮", "打开目录", "-", "添加分类", "删除分类", "-", "退出"}));

    QCOMPARE(panel.Timer1.interval(), 500);
    QCOMPARE(panel.Timer2.interval(), 500);
    QCOMPARE(panel.Timer3.interval(), 5000);
    QVERIFY(panel.Timer1.isActive() && panel.Timer2.isActive() && panel.Timer3.isActive());
    // With no catalogue, the image list holds only its first image and there are no tabs; no
    // control starts with a tooltip.
    QCOMPARE(panel.ImageList1.size(), 1);
    QCOMPARE(panel.PageControl1->count(), 0);
    for (const QWidget* control : panel.findChildren<QWidget*>())
        QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
}

void PanelTest::buildsOneTabPerCategoryWithNumberedButtons()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QCOMPARE(tabCaptions(panel), (QStringList{"Office", "Web"}));
    QCOMPARE(panel.PageControl1->currentIndex(), 0);
    QCOMPARE(captionsOf(buttonsOn(panel, 0)), (QStringList{"Writer", "Doc", "Calc"}));
    QCOMPARE(captionsOf(buttonsOn(panel, 1)), (QStringList{"Doc", "Mail"}));
    // Hints number the images across all categories from 1, so Web's buttons go on at 4 and 5; six
    // images are the first one plus five buttons.
    QCOMPARE(hintsOf(buttonsOn(panel, 0)), (QStringList{"1", "2", "3"}));
    QCOMPARE(hintsOf(buttonsOn(panel, 1)), (QStringList{"4", "5"}));
    QCOMPARE(panel.ImageList1.size(), 6);
    QCOMPARE(panel.CategoryNames, (QStringList{"Office", "Web"}));
    // ItemNames holds the items of the last category read, not those of the first.
    QCOMPARE(panel.ItemNames, (QStringList{"Doc", "Mail"}));

    // The buttons stand side by side from the left edge, 80 wide, as high as the page.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto buttons = buttonsOn(panel, 0);
    QWidget* page = panel.PageControl1->page(0);
    // Button i stands at x = 80 * i, so the third is at 160.
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons[i]->geometry(), QRect(80 * i, 0, 80, page->height()));
}

void PanelTest::buttonWithoutIconTakesTheLastImage()
{
    PanelFixture fixture("[A]\r\nfirst=/nothing/here\r\nsecond=/bin/sh\r\nthird=/missing\r\n");
    // Neither path without an icon adds an image. The first button takes image 0, the only one so
    // far; /bin/sh adds image 1; the third button takes that last image.
    fixture.platform.pathsWithoutIcon = {"/nothing/here", "/missing"};
    auto& panel = fixture.panel();
    QCOMPARE(hintsOf(buttonsOn(panel, 0)), (QStringList{"0", "1", "1"}));
    QCOMPARE(panel.ImageList1.size(), 2);
}

void PanelTest::webTargetsTakeTheBrowserIcon()
{
    PanelFixture fixture("[A]\r\nsite=http://example.org\r\nlocal=/bin/sh\r\nsecure=https://example.de\r\n");
    fixture.panel();
    // Lookups follow the catalogue order, one per item, and the http target is looked up through
    // the platform's browser.
    QCOMPARE(fixture.platform.iconLookups, (QStringList{fixture.platform.browser, "/bin/sh", "https://example.de"}));
}

void PanelTest::categoryLimitShowsFirstEightAndGoesOn()
{
    // Nine's ninth item is neither shown nor given an image, so After's item gets hint 9 after
    // Nine's eight; the empty first category still gets a tab.
    QByteArray catalogue = "[Empty]\r\n[Nine]\r\n";
    for (int i = 1; i <= 9; ++i)
        catalogue += "item" + QByteArray::number(i) + "=/bin/item" + QByteArray::number(i) + "\r\n";
    catalogue += "[After]\r\nlast=/bin/last\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    QCOMPARE(tabCaptions(panel), (QStringList{"Empty", "Nine", "After"}));
    QVERIFY(buttonsOn(panel, 0).isEmpty());
    QCOMPARE(buttonsOn(panel, 1).size(), 8);
    QCOMPARE(captionsOf(buttonsOn(panel, 1)).last(), QStringLiteral("item8"));
    QCOMPARE(captionsOf(buttonsOn(panel, 2)), QStringList{"last"});
    QCOMPARE(hintsOf(buttonsOn(panel, 2)), QStringList{"9"});
    // Loading leaves the file as it was, byte for byte.
    QCOMPARE(fixture.readFile("config.ini"), catalogue);
}

void PanelTest::emptyItemNameEndsTheCategoryListing()
{
    // The entry with no name ends the listing of [A], so y is never shown, while [B] is read as
    // usual.
    const QByteArray catalogue = "[A]\r\nx=/bin/x\r\n=/bin/nameless\r\ny=/bin/y\r\n[B]\r\nz=/bin/z\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    QCOMPARE(captionsOf(buttonsOn(panel, 0)), QStringList{"x"});
    QCOMPARE(captionsOf(buttonsOn(panel, 1)), QStringList{"z"});
    QCOMPARE(fixture.readFile("config.ini"), catalogue);
}

void PanelTest::tabsWrapIntoRowsThatStayClickable()
{
    QByteArray catalogue;
    // Twelve long category names cannot share one row of tabs, which forces the wrapping checked
    // here.
    for (int i = 0; i < 12; ++i)
        catalogue += "[Category with a long name " + QByteArray::number(i) + "]\r\nitem=/bin/sh\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    auto* tabs = panel.PageControl1;
    QVERIFY(tabs->tabRowCount() > 1);
    int lowestTab = 0;
    // Every tab must lie inside the widget; the lowest bottom edge found is what the page must
    // stand below.
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
        lowestTab = qMax(lowestTab, tabs->tabRect(i).bottom());
    }
    // The page stands below the last row of tabs.
    QVERIFY(tabs->page(0)->mapTo(tabs, QPoint(0, 0)).y() > lowestTab);

    const int last = tabs->count() - 1;
    // The last tab sits on a lower row than the first; a click at its centre must still select it.
    QVERIFY(tabs->tabRect(last).top() > tabs->tabRect(0).top());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(last).center());
    QCOMPARE(tabs->currentIndex(), last);
}

void PanelTest::rightClickOnTabRowOrEmptyPageOpensTheMenuWithoutItem()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    // Opening the menu on a button first means the later requests must drop that button's item
    // rather than keep it.
    openMenuOn(panel, buttonsOn(panel, 0)[0]);

    QWidget* page = panel.PageControl1->page(0);
    const QPoint emptyPart(page->width() - 5, page->height() / 2);
    const QPoint tabRow = panel.PageControl1->tabRect(1).center();
    for (const auto& [target, at] :
         {std::pair<QWidget*, QPoint>{page, emptyPart}, std::pair<QWidget*, QPoint>{panel.PageControl1, tabRow}}) {
        // The request carries the position both in the target's own coordinates and on the screen,
        // as a mouse right click delivers it.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &request);
        QVERIFY(panel.PopupMenu1->isVisible());
        panel.PopupMenu1->hide();
        // Opened away from a launch button, "删除按钮" has no item to delete.
        panel.N2->trigger();
        QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    }
    // The file stays unchanged after each N2, so nothing was deleted, yet each N2 still ends with
    // one quit call, two in all.
    QCOMPARE(fixture.platform.quitCount, 2);
}

void PanelTest::clickOpensTheShowingCategorysTarget()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QTest::mouseClick(buttonsOn(panel, 0)[1], Qt::LeftButton);
    // The first click opens Office's Doc file; after the switch to the Web page, Doc opens the web
    // target.
    panel.PageControl1->setCurrentIndex(1);
    QTest::mouseClick(buttonsOn(panel, 1)[0], Qt::LeftButton);
    QCOMPARE(fixture.platform.opened, (QStringList{"/srv/office/doc.txt", "http://example.org/doc"}));
}

void PanelTest::clickReadsTheFileAnew()
{
    PanelFixture fixture("[A]\r\nEditor=/usr/bin/old\r\nGone=/usr/bin/gone\r\n");
    auto& panel = fixture.panel();
    // The file changes after the buttons are built. Each click looks its name up again, so Editor
    // opens the new path and Gone, no longer listed, opens an empty target.
    fixture.writeFile("config.ini", "[A]\r\nEditor=/usr/bin/new\r\n");
    QTest::mouseClick(buttonsOn(panel, 0)[0], Qt::LeftButton);
    QTest::mouseClick(buttonsOn(panel, 0)[1], Qt::LeftButton);
    QCOMPARE(fixture.platform.opened, (QStringList{"/usr/bin/new", ""}));
}

void PanelTest::hoverShowsTheImageNumber()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    QTest::mouseMove(buttonsOn(panel, 0)[2]);
    // The status bar's first panel shows the hovered button's hint; moving onto Button1, which is
    // not a launch button, leaves it unchanged.
    QTRY_COMPARE(panel.sp->panelText(0), QStringLiteral("3"));
    QTest::mouseMove(panel.Button1);
    QCOMPARE(panel.sp->panelText(0), QStringLiteral("3"));
}

void PanelTest::deleteButtonRemovesTheItemAndRestarts()
{
    PanelFixture fixture(kTwoCategories, "[form]\r\nleft=40\r\ntop=300\r\n");
    auto& panel = fixture.panel();
    openMenuOn(panel, buttonsOn(panel, 0)[1]);
    panel.N2->trigger();
    // Only Office's Doc goes; Web's item of the same name stays.
    QCOMPARE(fixture.readFile("config.ini"),
             QByteArray("[Office]\r\nWriter=/opt/office/writer\r\nCalc=/opt/office/calc\r\n[Web]\r\n"
                        "Doc=http://example.org/doc\r\nMail=/usr/bin/mail\r\n"));
    // The restart writes mirttemp.bat, hands it to the platform and quits once.
    QCOMPARE(fixture.platform.restartScripts, QStringList{"mirttemp.bat"});
    QCOMPARE(fixture.platform.quitCount, 1);
    QVERIFY(fixture.readFile("mirttemp.bat").contains("tolvane"));
    // temp.ini ends as it began, since the panel still stands where the file placed it.
    QCOMPARE(fixture.readFile("temp.ini"), QByteArray("[form]\r\nleft=40\r\ntop=300\r\n"));
}

void PanelTest::deleteButtonWithoutItemStillRestarts()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    openMenuOn(panel, nullptr);
    panel.N2->trigger();
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    QCOMPARE(fixture.platform.quitCount, 1);
}

void PanelTest::openFolderOpensTheTargetsDirectory()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    openMenuOn(panel, buttonsOn(panel, 0)[0]);
    panel.N3->trigger();
    openMenuOn(panel, nullptr);
    panel.N3->trigger();
    // Only the menu opened on Writer opens a folder, the directory of /opt/office/writer; the menu
    // opened on no button opens nothing, and neither one quits.
    QCOMPARE(fixture.platform.opened, QStringList{"/opt/office"});
    QCOMPARE(fixture.platform.quitCount, 0);
}

void PanelTest::deleteCategoryAsksFirst()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    panel.PageControl1->setCurrentIndex(1);
    fixture.platform.answerYes = false;
    panel.N6->trigger();
    // The question is recorded as title and text joined by '|'.
    QCOMPARE(fixture.platform.questions, QStringList{"提示|删除分类将同时删除分类下所有项目，是否删除"});
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    QCOMPARE(fixture.platform.quitCount, 0);

    // Answering yes removes the showing category, Web, with all its items, then restarts.
    fixture.platform.answerYes = true;
    panel.N6->trigger();
    QCOMPARE(fixture.readFile("config.ini"),
             QByteArray("[Office]\r\nWriter=/opt/office/writer\r\nDoc=/srv/office/doc.txt\r\n"
                        "Calc=/opt/office/calc\r\n"));
    QCOMPARE(fixture.platform.quitCount, 1);
}

void PanelTest::exitSavesThePosition()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    panel.setOuterPosition(123, 456);
    // Exit hides the panel and writes its outer position to temp.ini without a quit call.
    panel.N8->trigger();
    QVERIFY(!panel.isVisible());
    QCOMPARE(fixture.readFile("temp.ini"), QByteArray("[form]\r\nleft=123\r\ntop=456\r\n"));
    QCOMPARE(fixture.platform.quitCount, 0);
}

void PanelTest::altF4ClosesThePanel()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    // F4 alone does nothing; only Alt+F4 closes, and closing writes temp.ini.
    QTest::keyClick(&panel, Qt::Key_F4);
    QVERIFY(panel.isVisible());
    QTest::keyClick(&panel, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!panel.isVisible());
    QVERIFY(!fixture.readFile("temp.ini").isEmpty());
}

void PanelTest::closeStillEndsWhenPositionCannotBeSaved()
{
    PanelFixture fixture({}, "[form]\r\nleft=5\r\ntop=6\r\n");
    // A read-only temp.ini makes saving fail; closing must still hide the panel and report exactly
    // one error naming the file.
    QFile::setPermissions(fixture.path("temp.ini"), QFileDevice::ReadOwner);
    auto& panel = fixture.panel();
    panel.show();
    panel.close();
    QVERIFY(!panel.isVisible());
    QCOMPARE(fixture.platform.errors,
             QStringList{QStringLiteral("Unable to write to %1.").arg(fixture.path("temp.ini"))});
}

void PanelTest::positionFileRules_data()
{
    QTest::addColumn<QByteArray>("positions");
    QTest::addColumn<QPoint>("expected");
    // A missing file or key reads as 0, "0x20" as 32 and text that is no number as 0; negative and
    // off-screen positions are kept as read.
    QTest::newRow("none") << QByteArray() << QPoint(0, 0);
    QTest::newRow("top only") << QByteArray("[form]\r\ntop=200\r\n") << QPoint(0, 200);
    QTest::newRow("hexadecimal and junk") << QByteArray("[form]\r\nleft=0x20\r\ntop=abc\r\n") << QPoint(32, 0);
    QTest::newRow("hidden at the top") << QByteArray("[form]\r\nleft=300\r\ntop=-142\r\n") << QPoint(300, -142);
    QTest::newRow("off the screen") << QByteArray("[form]\r\nleft=5000\r\ntop=4000\r\n") << QPoint(5000, 4000);
}

void PanelTest::positionFileRules()
{
    QFETCH(QByteArray, positions);
    QFETCH(QPoint, expected);
    PanelFixture fixture({}, positions);
    QCOMPARE(fixture.panel().outerGeometry().topLeft(), expected);
}

void PanelTest::restartFailsCleanlyWhenScriptCannotBeCreated()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    // A directory named mirttemp.bat keeps the script from being written. One error names it,
    // nothing is run and no quit follows, though temp.ini has already been written.
    QDir(fixture.path("")).mkdir("mirttemp.bat");
    panel.N2->trigger();
    QCOMPARE(fixture.platform.errors.size(), 1);
    QVERIFY(fixture.platform.errors[0].contains("mirttemp.bat"));
    QVERIFY(fixture.platform.restartScripts.isEmpty());
    QCOMPARE(fixture.platform.quitCount, 0);
    QVERIFY(!fixture.readFile("temp.ini").isEmpty());
}

void PanelTest::restartThatCannotStartIsShownAndThePanelStays()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    panel.show();
    // The script is written but cannot start: the error is shown and the panel stays open instead
    // of quitting.
    fixture.platform.restartFails = true;
    panel.N2->trigger();
    QCOMPARE(fixture.platform.errors, QStringList{"Unable to run mirttemp.bat."});
    QCOMPARE(fixture.platform.quitCount, 0);
    QVERIFY(panel.isVisible());
}

void PanelTest::dropWritesItemsIntoTheShowingCategory()
{
    // Tools starts with eight items, README.txt and t2 to t8, and is the showing category that the
    // drop writes into.
    QByteArray catalogue = "[Tools]\r\nREADME.txt=/old/readme\r\n";
    for (int i = 2; i <= 8; ++i)
        catalogue += "t" + QByteArray::number(i) + "=/bin/t\r\n";
    catalogue += "[Other]\r\nz=/z\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    const QString longPath = "/deep/" + QString(1100, QLatin1Char('d'));
    // readme.txt replaces README.txt's value and keeps that key's spelling. The second notes.md
    // replaces the first. The folder is named by its last segment. The 1106-character path is cut
    // to 1024, and the 1018 characters after "/deep/" form its name. New entries follow Tools' own
    // entries, before [Other], and one restart follows.
    dropFiles(&panel, {"/a/notes.md", "/b/notes.md", "/c/readme.txt", "/srv/folder", longPath});
    QByteArray expected = "[Tools]\r\nREADME.txt=/c/readme.txt\r\n";
    for (int i = 2; i <= 8; ++i)
        expected += "t" + QByteArray::number(i) + "=/bin/t\r\n";
    expected += "notes.md=/b/notes.md\r\nfolder=/srv/folder\r\n";
    const QByteArray cut = longPath.left(1024).toUtf8();
    expected += cut.mid(6) + "=" + cut + "\r\n";
    expected += "[Other]\r\nz=/z\r\n";
    QCOMPARE(fixture.readFile("config.ini"), expected);
    QCOMPARE(fixture.platform.restartScripts.size(), 1);
}

void PanelTest::dropOntoReadOnlyCatalogueShowsErrorWithoutRestart()
{
    PanelFixture fixture(kTwoCategories);
    // With config.ini read-only the write fails: the error names the file, no restart is asked for
    // and the file keeps its text.
    QFile::setPermissions(fixture.path("config.ini"), QFileDevice::ReadOwner);
    auto& panel = fixture.panel();
    dropFiles(&panel, {"/a/one", "/a/two"});
    QCOMPARE(fixture.platform.errors,
             QStringList{QStringLiteral("Unable to write to %1.").arg(fixture.path("config.ini"))});
    QVERIFY(fixture.platform.restartScripts.isEmpty());
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
}

void PanelTest::dropOntoPanelWithoutTabsOpensSettings()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    panel.show();
    QWidget* focused = nullptr;
    QString dialogName;
    // The drop opens a modal settings dialog, so this timer fires inside its event loop, records
    // the dialog and its focused control, and closes it. With no modal dialog it does nothing,
    // dialogName stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        dialogName = dialog->objectName();
        focused = dialog->focusWidget();
        dialog->close();
    });
    dropFiles(&panel, {"/a/one"});
    QCOMPARE(dialogName, QStringLiteral("frm_set"));
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->objectName(), QStringLiteral("Edit1"));
    QVERIFY(!QFile::exists(fixture.path("config.ini")));
    QVERIFY(fixture.platform.restartScripts.isEmpty());
}

void PanelTest::dockedPanelHidesAndComesBack()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    // A cursor far from the panel makes Timer1's tick start Timer2. Timer2's tick hides the panel
    // upward with 3 px left on screen: with a height of 150 the top goes to -147.
    fixture.platform.cursor = QPoint(900, 600);
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));

    // The pointer on the strip that stays on the screen brings the panel back.
    fixture.platform.cursor = QPoint(300, 1);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 0));
    QVERIFY(!panel.Timer2.isActive());

    // A cursor that cannot be read counts as the pointer being elsewhere.
    fixture.platform.cursor.reset();
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());

    // At the right edge the strip is 4 pixels wide.
    panel.setOuterPosition(1024 - panel.width(), 300);
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(1020, 300));
    // 1022 lies within that strip, so Timer1 brings the panel back to its docked place.
    fixture.platform.cursor = QPoint(1022, 310);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(1024 - panel.width(), 300));
}

// Pointer crossings of the panel's native window, as the window system
// reports them.
void enterPanel(tolvane::ui::Tfrm_panel& panel)
{
    // Crossings are sent to the native window, not to the widget, as the window system delivers
    // them.
    QEnterEvent enter(QPointF(300, 1), QPointF(300, 1), QPointF(300, 1));
    QApplication::sendEvent(panel.windowHandle(), &enter);
}

void leavePanel(tolvane::ui::Tfrm_panel& panel)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel.windowHandle(), &leave);
}

void PanelTest::pointerLeavingTheProgramsWindowsIsElsewhereWhateverTheCursorReads()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    // Entered with the cursor on the strip, the panel counts as occupied, so Timer2 stays off.
    fixture.platform.cursor = QPoint(300, 1);
    enterPanel(panel);
    panel.Timer1Timer();
    QVERIFY(!panel.Timer2.isActive());

    // The cursor keeps the last position seen over the panel, as under
    // XWayland once the pointer has gone to a Wayland window.
    leavePanel(panel);
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));

    // A fresh enter brings the panel back on the next Timer1 tick.
    enterPanel(panel);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 0));
}

void PanelTest::dockingTimersRestWhileIdleAndWakeWhenThePointerEnters()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    fixture.platform.cursor = QPoint(900, 600);
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));
    // Hidden with the pointer elsewhere: nothing is left for a tick to do.
    panel.Timer2Timer();
    QVERIFY(!panel.Timer1.isActive());
    QVERIFY(!panel.Timer2.isActive());

    fixture.platform.cursor = QPoint(300, 1);
    // Entering restarts Timer1 at its 500 ms interval, and the running timers reveal the panel
    // within two seconds.
    enterPanel(panel);
    QVERIFY(panel.Timer1.isActive());
    QCOMPARE(panel.Timer1.interval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 0), 2000);
    QVERIFY(!panel.Timer2.isActive());

    // A panel moved while resting is looked at again: near the right edge
    // with the hide step on, it hides there.
    fixture.platform.cursor = QPoint(100, 600);
    leavePanel(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 3 - height), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.Timer1.isActive(), 3000);
    // Moving the panel restarts Timer1 at once; 10 px from the right edge, it then docks there
    // with its left edge at 1020.
    panel.setOuterPosition(1024 - panel.width() - 10, 300);
    QVERIFY(panel.Timer1.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(1020, 300), 3000);
}

void PanelTest::heldTitleStripKeepsThePanelUntilReleased()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();
    // The cursor is far off and the panel is 10 px from the top, where it would hide if it were
    // not held.
    fixture.platform.cursor = QPoint(900, 600);
    panel.setOuterPosition(200, 10);

    // Near the top with the hide step on, held still by its title strip.
    QTest::mousePress(panel.titleStrip, Qt::LeftButton, {}, QPoint(300, 10));
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, 10));

    // Held above the screen with the pointer on it: no reveal either.
    panel.setOuterPosition(200, -50);
    fixture.platform.cursor = QPoint(500, -40);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, -50));

    panel.setOuterPosition(200, 10);
    // After the release, the same Timer2 tick that was held off hides the panel at x = 200.
    QTest::mouseRelease(panel.titleStrip, Qt::LeftButton, {}, QPoint(300, 10));
    fixture.platform.cursor = QPoint(900, 600);
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, 3 - height));
}

void PanelTest::enterNeedsMotionWhereTheWindowSystemSaysSo()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* native = window.windowHandle();
    // The lambdas send leave, enter and motion to a plain widget's native window, and both
    // presences react to the same events.
    const auto leave = [native] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(native, &event);
    };
    const auto enter = [native] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(native, &event);
    };
    const auto move = [native] {
        QMouseEvent event(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(native, &event);
    };

    // The second argument picks the rule: with true, an enter counts only once a move follows it.
    tolvane::ui::PointerPresence x11(nullptr, false);
    tolvane::ui::PointerPresence xwayland(nullptr, true);
    leave();
    QVERIFY(!x11.overProgramWindow() && !xwayland.overProgramWindow());
    enter();
    QVERIFY(x11.overProgramWindow());
    // An enter alone may come from where XWayland last saw the pointer.
    QVERIFY(!xwayland.overProgramWindow());
    move();
    QVERIFY(xwayland.overProgramWindow());
    leave();
    QVERIFY(!x11.overProgramWindow() && !xwayland.overProgramWindow());
    // Motion without an enter first is not taken for one.
    move();
    QVERIFY(!xwayland.overProgramWindow());
}

void PanelTest::announcementsRotateAndOpenOnlyWebLinks()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    // Three titles with their links; the second link is a local program and the third has no
    // scheme.
    panel.Announcements.receive({"A", "B", "C"}, {"http://a.example", "/usr/bin/xterm", "www.c.example"});
    QStringList shown;
    for (int tick = 0; tick < 9; ++tick) {
        panel.Timer3Timer();
        shown << panel.sp->panelText(1);
        // A click opens the link of the title on show, web addresses only.
        panel.spClick();
    }
    // The titles run in a cycle of four ticks, A, B, C, A, and the clicks open seven links: every
    // A and C, and never B's /usr/bin/xterm.
    QCOMPARE(shown, (QStringList{"A", "B", "C", "A", "A", "B", "C", "A", "A"}));
    QCOMPARE(fixture.platform.opened,
             (QStringList{"http://a.example", "www.c.example", "http://a.example", "http://a.example", "www.c.example",
                          "http://a.example", "http://a.example"}));
}

void PanelTest::autostartBoxFollowsTheEntry()
{
    const QString entry = tolvane::shell::autostartEntryPath();
    // The entry lies outside the fixture, so it is removed before and after. The inner scope ends
    // the first fixture before the stale entry is written.
    QFile::remove(entry);
    {
        PanelFixture fixture;
        auto& panel = fixture.panel();
        QVERIFY(!panel.CheckBox1->isChecked());
        QVERIFY(!QFile::exists(entry));
        panel.CheckBox1->click();
        QVERIFY(QFile::exists(entry));
        panel.CheckBox1->click();
        QVERIFY(!QFile::exists(entry));
    }
    // An entry present at start-up ticks the box and is written anew with
    // the running program's path.
    QDir().mkpath(QFileInfo(entry).path());
    QFile stale(entry);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("[Desktop Entry]\nExec=/old/place/tolvane\n");
    stale.close();
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(panel.CheckBox1->isChecked());
    QFile rewritten(entry);
    QVERIFY(rewritten.open(QIODevice::ReadOnly));
    const QByteArray text = rewritten.readAll();
    QVERIFY(text.contains(fixture.path("tolvane").toUtf8()));
    QVERIFY(!text.contains("/old/place"));
    QFile::remove(entry);
}

void PanelTest::anEntryThatCannotBeRewrittenStartsWithoutAnErrorBox()
{
    // A directory in the entry's place exists, yet no file can replace it.
    const QString entry = tolvane::shell::autostartEntryPath();
    QFile::remove(entry);
    QVERIFY(QDir().mkpath(entry));
    {
        PanelFixture fixture;
        auto& panel = fixture.panel();
        QVERIFY(panel.CheckBox1->isChecked());
        QCOMPARE(fixture.platform.errors, QStringList());
        // Unticking by hand still reports what cannot be done.
        panel.CheckBox1->click();
        QCOMPARE(fixture.platform.errors.size(), 1);
        // The failed untick leaves the box ticked.
        QVERIFY(panel.CheckBox1->isChecked());
    }
    QVERIFY(QDir(entry).removeRecursively());
}

void PanelTest::dropOfNamesTheFormatCannotHoldAddsThemMapped()
{
    PanelFixture fixture("[Files]\r\n");
    auto& panel = fixture.panel();
    // Keys get full-width forms for a leading '[' or ';' and for '=', while paths stay as dropped.
    // The trailing '/' drops out of the name only, and the apostrophe is kept.
    dropFiles(&panel, {"/d/[2024] report.pdf", "/d/a=b.txt", "/d/;draft", "/d/with space/", "/d/it's"});
    QCOMPARE(fixture.platform.errors, QStringList());
    QCOMPARE(fixture.readFile("config.ini"),
             QStringLiteral("[Files]\r\n［2024] report.pdf=/d/[2024] report.pdf\r\na＝b.txt=/d/a=b.txt\r\n"
                            "；draft=/d/;draft\r\nwith space=/d/with space/\r\nit's=/d/it's\r\n")
                 .toUtf8());
    QCOMPARE(fixture.platform.restartScripts.size(), 1);

    // The panel built from it launches each target as dropped.
    PanelFixture next(fixture.readFile("config.ini"));
    auto& rebuilt = next.panel();
    // Clicking each button in order must open the paths exactly as dropped, so the mapping touches
    // names only.
    for (LaunchButton* button : buttonsOn(rebuilt, 0))
        button->click();
    QCOMPARE(next.platform.opened,
             QStringList({"/d/[2024] report.pdf", "/d/a=b.txt", "/d/;draft", "/d/with space/", "/d/it's"}));
}

void PanelTest::buttonsShowTheirTargetAsTooltipAndToScreenReaders()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const QList<LaunchButton*> web = buttonsOn(panel, 1);
    // Tooltips carry the target, though no control has a tooltip before a catalogue is read.
    QCOMPARE(web[0]->toolTip(), QStringLiteral("http://example.org/doc"));
    QCOMPARE(buttonsOn(panel, 0)[1]->toolTip(), QStringLiteral("/srv/office/doc.txt"));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(web[1]);
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Mail"));
    // Screen readers get the caption as the name and the target as the description.
    QCOMPARE(button->text(QAccessible::Description), QStringLiteral("/usr/bin/mail"));

    // Hovering still shows the image number in the status bar.
    panel.PageControl1->setCurrentIndex(1);
    QTest::mouseMove(web[1], QPoint(10, 10));
    QCOMPARE(panel.sp->panelText(0), web[1]->hint());
}

void PanelTest::screenReadersSeeTheTabRowStatusBarAndCheckBox()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(panel.PageControl1);
    QVERIFY(row);
    QCOMPARE(row->role(), QAccessible::PageTabList);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("分类"));
    // The tab list may hold more children than tabs; the first two are the tabs in order, each
    // selected only while it is current.
    QVERIFY(row->childCount() >= 2);
    QStringList tabs;
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* tab = row->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->parent(), row);
        QCOMPARE(row->indexOfChild(tab), i);
        QCOMPARE(tab->state().selected, i == 0);
        QVERIFY(!tab->rect().isEmpty());
        tabs << tab->text(QAccessible::Name);
    }
    QCOMPARE(tabs, QStringList({"Office", "Web"}));
    panel.PageControl1->setCurrentIndex(1);
    QVERIFY(row->child(1)->state().selected);
    QVERIFY(!row->child(0)->state().selected);
    // The pages stay reachable behind the tabs.
    QCOMPARE(row->child(row->childCount() - 1)->object(), panel.PageControl1->page(0)->parentWidget());

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel.sp);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    // The status bar's accessible name follows the text of its second panel.
    panel.sp->setPanelText(1, QStringLiteral("新版本发布"));
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("新版本发布"));

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(panel.CheckBox1);
    QCOMPARE(box->role(), QAccessible::CheckBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("开机运行程序"));
    QCOMPARE(box->state().checked, panel.CheckBox1->isChecked());
}

void PanelTest::keyboardSwitchesCategoriesMovesAndLaunches()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    panel.activateWindow();
    // The window must be active for the key clicks to move focus.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    auto* tabs = panel.PageControl1;
    tabs->setFocus(Qt::TabFocusReason);

    // Each step names a key, its modifiers and the tab expected to be current afterwards.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    };
    // Two categories: every step wraps round.
    const Step steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                          {Qt::Key_Tab, Qt::ControlModifier, 0},
                          {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
                          {Qt::Key_PageUp, Qt::ControlModifier, 0},
                          {Qt::Key_PageDown, Qt::ControlModifier, 1},
                          {Qt::Key_Left, Qt::NoModifier, 0},
                          {Qt::Key_Right, Qt::NoModifier, 1}};
    for (const Step& step : steps) {
        // Keys go to whatever has focus, as a user's keys would, not always to the tab row.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QCOMPARE(tabs->currentIndex(), step.tab);
    }

    // Down enters the page; the arrows walk its buttons, stopping at the ends.
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Down);
    const QList<LaunchButton*> office = buttonsOn(panel, 0);
    QCOMPARE(QApplication::focusWidget(), office[0]);
    // The third Right keeps focus on the last button.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Right, 1}, std::pair{Qt::Key_Right, 2},
                                        std::pair{Qt::Key_Right, 2}, std::pair{Qt::Key_Left, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), office[expected]);
    }
    // The focus shows: the focused button looks different from the same
    // button without it.
    const QImage focused = office[1]->grab().toImage();
    office[2]->setFocus(Qt::ShortcutFocusReason);
    // Moving focus away changes the grab, and returning it restores the same image, so the drawing
    // follows focus alone.
    QVERIFY(office[1]->grab().toImage() != focused);
    office[1]->setFocus(Qt::ShortcutFocusReason);
    QCOMPARE(office[1]->grab().toImage(), focused);

    // Return and Space each launch the focused button's target.
    QTest::keyClick(office[1], Qt::Key_Return);
    QTest::keyClick(office[1], Qt::Key_Space);
    QCOMPARE(fixture.platform.opened, QStringList({"/srv/office/doc.txt", "/srv/office/doc.txt"}));

    // Switching from a button takes the focus to the new page's first button.
    QTest::keyClick(office[1], Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), buttonsOn(panel, 1)[0]);
    // Keypad Enter launches too, and Up leaves the buttons for the tab row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(fixture.platform.opened.last(), QStringLiteral("http://example.org/doc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), tabs);
}

void PanelTest::menuKeyOpensTheSameMenuAsARightClick()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    LaunchButton* calc = buttonsOn(panel, 0)[2];
    // The Menu key and Shift+F10 each open the menu for the focused Calc button.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        calc->setFocus(Qt::TabFocusReason);
        QTest::keyClick(calc, key, modifiers);
        QTRY_VERIFY(panel.PopupMenu1->isVisible());
        // "打开目录" acts on the focused button's item, as after a right click.
        for (int down = 0; down < 4; ++down)
            QTest::keyClick(panel.PopupMenu1, Qt::Key_Down);
        QCOMPARE(panel.PopupMenu1->activeAction(), panel.N3);
        QTest::keyClick(panel.PopupMenu1, Qt::Key_Return);
        QVERIFY(!panel.PopupMenu1->isVisible());
    }
    // Calc's target, /opt/office/calc, gives /opt/office both times.
    QCOMPARE(fixture.platform.opened, QStringList({"/opt/office", "/opt/office"}));

    // On the tab row the menu has no item: "删除按钮" deletes nothing.
    panel.PageControl1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.PageControl1, Qt::Key_Menu);
    QTRY_VERIFY(panel.PopupMenu1->isVisible());
    panel.PopupMenu1->hide();
    panel.N2->trigger();
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
}

int main(int argc, char* argv[])
{
    return tolvane::testing::runWithPrivateHome<PanelTest>(argc, argv);
}

#include "PanelTest.moc"
