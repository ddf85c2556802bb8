/*
 * Drives the panel's context menu, clicks, hover and keyboard through a PanelFixture, then checks
 * what the fixture's platform and window system recorded and what ended up in config.ini. Each
 * test builds its own fixture, usually from kTwoCategories, and picks launch buttons by tab index
 * with buttonsOn. Menu actions are either triggered directly after openMenuOn or reached through
 * real events. Launches appear in platform.opened, restarts raise platform.quitCount, and menu
 * placement appears in windowSystem.calls.
 */
#include "PanelSupport.h"
#include "QtTestMain.h"

#include "shell/session/Autostart.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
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
using namespace tolvane::testing::panel;

class PanelCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rightClickOnTabRowOrEmptyPageOpensTheMenuWithoutItem();
    void clickOpensTheShowingCategorysTarget();
    void clickReadsTheFileAnew();
    void hoverShowsTheImageNumber();
    void deleteButtonRemovesTheItemAndRestarts();
    void deleteButtonWithoutItemStillRestarts();
    void openFolderOpensTheTargetsDirectory();
    void deleteCategoryAsksFirst();
    void keyboardSwitchesCategoriesMovesAndLaunches();
    void menuKeyOpensTheSameMenuAsARightClick();
};

void PanelCommandsTest::rightClickOnTabRowOrEmptyPageOpensTheMenuWithoutItem()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    openMenuOn(panel, buttonsOn(panel, 0)[0]);

    QWidget* page = panel.PageControl1->page(0);
    // Five pixels in from the page's right edge, at half its height; the test relies on no launch
    // button lying there.
    const QPoint emptyPart(page->width() - 5, page->height() / 2);
    const QPoint tabRow = panel.PageControl1->tabRect(1).center();
    for (const auto& [target, at] :
         {std::pair<QWidget*, QPoint>{page, emptyPart}, std::pair<QWidget*, QPoint>{panel.PageControl1, tabRow}}) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &request);
        QVERIFY(panel.PopupMenu1->isVisible());
        // The window system opens it, as a popup of the panel's where it
        // needs one.
        const QPoint global = target->mapToGlobal(at);
        // The recorded call carries global coordinates, so it must match the mapToGlobal point,
        // not the local one sent in the event.
        QCOMPARE(fixture.windowSystem.calls.last(),
                 QStringLiteral("popupMenu PopupMenu1 %1,%2").arg(global.x()).arg(global.y()));
        panel.PopupMenu1->hide();
        // Opened away from a launch button, "删除按钮" has no item to delete.
        panel.N2->trigger();
        QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    }
    QCOMPARE(fixture.platform.quitCount, 2);
}

// Tab 0's button 1 is Doc=/srv/office/doc.txt and tab 1's button 0 is the web Doc. opened keeps
// click order, and a URL target is passed on unchanged.
void PanelCommandsTest::clickOpensTheShowingCategorysTarget()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QTest::mouseClick(buttonsOn(panel, 0)[1], Qt::LeftButton);
    panel.PageControl1->setCurrentIndex(1);
    QTest::mouseClick(buttonsOn(panel, 1)[0], Qt::LeftButton);
    QCOMPARE(fixture.platform.opened, (QStringList{"/srv/office/doc.txt", "http://example.org/doc"}));
}

// The catalogue is rewritten after the panel is built, so a click looks up its target in the
// current file. Editor opens /usr/bin/new, and Gone, no longer in the file, opens an empty string
// rather than its old target.
void PanelCommandsTest::clickReadsTheFileAnew()
{
    PanelFixture fixture("[A]\r\nEditor=/usr/bin/old\r\nGone=/usr/bin/gone\r\n");
    auto& panel = fixture.panel();
    fixture.writeFile("config.ini", "[A]\r\nEditor=/usr/bin/new\r\n");
    QTest::mouseClick(buttonsOn(panel, 0)[0], Qt::LeftButton);
    QTest::mouseClick(buttonsOn(panel, 0)[1], Qt::LeftButton);
    QCOMPARE(fixture.platform.opened, (QStringList{"/usr/bin/new", ""}));
}

void PanelCommandsTest::hoverShowsTheImageNumber()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    // Button 2 (Calc) puts "3" in status panel 0. QTRY waits because hover arrives through event
    // processing, and moving to Button1 leaves the text as it was.
    QTest::mouseMove(buttonsOn(panel, 0)[2]);
    QTRY_COMPARE(panel.sp->panelText(0), QStringLiteral("3"));
    QTest::mouseMove(panel.Button1);
    QCOMPARE(panel.sp->panelText(0), QStringLiteral("3"));
}

// Button 1 is Doc=/srv/office/doc.txt, and only that line goes. [Web] keeps its own Doc key, so
// deletion is by section and key. The restart writes mirttemp.bat and saves the unmoved position
// (40, 300) to temp.ini.
void PanelCommandsTest::deleteButtonRemovesTheItemAndRestarts()
{
    PanelFixture fixture(kTwoCategories, "[form]\r\nleft=40\r\ntop=300\r\n");
    auto& panel = fixture.panel();
    openMenuOn(panel, buttonsOn(panel, 0)[1]);
    panel.N2->trigger();
    QCOMPARE(fixture.readFile("config.ini"),
             QByteArray("[Office]\r\nWriter=/opt/office/writer\r\nCalc=/opt/office/calc\r\n[Web]\r\n"
                        "Doc=http://example.org/doc\r\nMail=/usr/bin/mail\r\n"));
    QCOMPARE(fixture.platform.restartScripts, QStringList{"mirttemp.bat"});
    QCOMPARE(fixture.platform.quitCount, 1);
    QVERIFY(fixture.readFile("mirttemp.bat").contains("tolvane"));
    QCOMPARE(fixture.readFile("temp.ini"), QByteArray("[form]\r\nleft=40\r\ntop=300\r\n"));
}

void PanelCommandsTest::deleteButtonWithoutItemStillRestarts()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    // A null button opens the menu with no item: triggering N2 leaves config.ini as it was but
    // still quits once.
    openMenuOn(panel, nullptr);
    panel.N2->trigger();
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    QCOMPARE(fixture.platform.quitCount, 1);
}

// Button 0 is Writer=/opt/office/writer, so its directory is /opt/office. The second trigger has
// no item, opens nothing, and leaves opened with one entry; neither trigger quits.
void PanelCommandsTest::openFolderOpensTheTargetsDirectory()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    openMenuOn(panel, buttonsOn(panel, 0)[0]);
    panel.N3->trigger();
    openMenuOn(panel, nullptr);
    panel.N3->trigger();
    QCOMPARE(fixture.platform.opened, QStringList{"/opt/office"});
    QCOMPARE(fixture.platform.quitCount, 0);
}

void PanelCommandsTest::deleteCategoryAsksFirst()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    panel.PageControl1->setCurrentIndex(1);
    // With a "no" answer the question is recorded and nothing is written or restarted. With "yes"
    // the whole [Web] section and both its entries go, followed by one restart.
    fixture.platform.answerYes = false;
    panel.N6->trigger();
    QCOMPARE(fixture.platform.questions, QStringList{"提示|删除分类将同时删除分类下所有项目，是否删除"});
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
    QCOMPARE(fixture.platform.quitCount, 0);

    fixture.platform.answerYes = true;
    panel.N6->trigger();
    QCOMPARE(fixture.readFile("config.ini"),
             QByteArray("[Office]\r\nWriter=/opt/office/writer\r\nDoc=/srv/office/doc.txt\r\n"
                        "Calc=/opt/office/calc\r\n"));
    QCOMPARE(fixture.platform.quitCount, 1);
}

void PanelCommandsTest::keyboardSwitchesCategoriesMovesAndLaunches()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    auto* tabs = panel.PageControl1;
    tabs->setFocus(Qt::TabFocusReason);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Index the tab widget must show after the key.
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
        // Sent to whatever holds focus, since a step may move focus within the tab widget.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QCOMPARE(tabs->currentIndex(), step.tab);
    }

    // Down enters the page; the arrows walk its buttons, stopping at the ends.
    QTest::keyClick(tabs, Qt::Key_Left);
    // From the tab row, Down puts focus on the showing page's first button.
    QTest::keyClick(tabs, Qt::Key_Down);
    const QList<LaunchButton*> office = buttonsOn(panel, 0);
    QCOMPARE(QApplication::focusWidget(), office[0]);
    // The third Right is pressed on the last button (index 2) and leaves focus there.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Right, 1}, std::pair{Qt::Key_Right, 2},
                                        std::pair{Qt::Key_Right, 2}, std::pair{Qt::Key_Left, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), office[expected]);
    }
    // The focus shows: the focused button looks different from the same
    // button without it.
    const QImage focused = office[1]->grab().toImage();
    office[2]->setFocus(Qt::ShortcutFocusReason);
    QVERIFY(office[1]->grab().toImage() != focused);
    office[1]->setFocus(Qt::ShortcutFocusReason);
    QCOMPARE(office[1]->grab().toImage(), focused);

    // Return and Space each launch the focused item, Doc at index 1, once.
    QTest::keyClick(office[1], Qt::Key_Return);
    QTest::keyClick(office[1], Qt::Key_Space);
    QCOMPARE(fixture.platform.opened, QStringList({"/srv/office/doc.txt", "/srv/office/doc.txt"}));

    // Switching from a button takes the focus to the new page's first button.
    QTest::keyClick(office[1], Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), buttonsOn(panel, 1)[0]);
    // Keypad Enter, sent with KeypadModifier, launches just as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(fixture.platform.opened.last(), QStringLiteral("http://example.org/doc"));
    // Up from a page button hands focus back to the tab row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), tabs);
}

void PanelCommandsTest::menuKeyOpensTheSameMenuAsARightClick()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    LaunchButton* calc = buttonsOn(panel, 0)[2];
    // Both the Menu key and Shift+F10 must open the menu for the focused Calc button.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        calc->setFocus(Qt::TabFocusReason);
        QTest::keyClick(calc, key, modifiers);
        QTRY_VERIFY(panel.PopupMenu1->isVisible());
        // "打开目录" acts on the focused button's item, as after a right click.
        for (int down = 0; down < 4; ++down)
            QTest::keyClick(panel.PopupMenu1, Qt::Key_Down);
        // Four Downs from a fresh menu must land on N3, which pins the order of the menu's
        // entries.
        QCOMPARE(panel.PopupMenu1->activeAction(), panel.N3);
        QTest::keyClick(panel.PopupMenu1, Qt::Key_Return);
        QVERIFY(!panel.PopupMenu1->isVisible());
    }
    // Calc=/opt/office/calc gives /opt/office on both passes.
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
    return tolvane::testing::runWithPrivateHome<PanelCommandsTest>(argc, argv);
}

#include "tst_panel_commands.moc"
