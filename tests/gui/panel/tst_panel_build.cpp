/*
 * Qt Test cases that build the launcher panel through PanelFixture, usually from a catalogue given
 * as INI text, and check what the build produces: the window's fixed layout, one tab per section
 * with launch buttons, image numbering, icon lookups, per-category limits, tab wrapping, tooltips
 * and accessibility. Each test makes its own fixture, so no state carries from one test to the
 * next. A test can prime the fixture's fake platform before its first call to panel(), as
 * buttonWithoutIconTakesTheLastImage does. The fake window system records calls that tests then
 * search for.
 */
#include "PanelSupport.h"
#include "QtTestMain.h"

#include "shell/session/Autostart.h"
#include "ui/DeferredIcon.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using tolvane::testing::PanelFixture;
using tolvane::ui::LaunchButton;
using namespace tolvane::testing::panel;

// Each private slot is one test case, run by QtTest in declaration order.
class PanelBuildTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutMatchesTheWindowDesign();
    void buildsOneTabPerCategoryWithNumberedButtons();
    void buttonWithoutIconTakesTheLastImage();
    void standInPictureIsReadWhenFirstDrawn();
    void webTargetsTakeTheBrowserIcon();
    void categoryLimitShowsFirstEightAndGoesOn();
    void emptyItemNameEndsTheCategoryListing();
    void tabsWrapIntoRowsThatStayClickable();
    void buttonsShowTheirTargetAsTooltipAndToScreenReaders();
    void screenReadersSeeTheTabRowStatusBarAndCheckBox();
};

// Uses a fixture with no catalogue. The outer size is the 652×123 client area plus 2 in each
// direction, plus the title strip's height.
void PanelBuildTest::layoutMatchesTheWindowDesign()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QCOMPARE(panel.objectName(), QStringLiteral("frm_panel"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Tolvane"));
    QCOMPARE(panel.clientArea->size(), QSize(652, 123));
    QCOMPARE(panel.size(), QSize(654, 123 + tolvane::ui::TitleStrip::kHeight + 2));
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
    // Above the others and off the taskbar, as the window system makes it.
    QVERIFY(fixture.windowSystem.calls.contains(QStringLiteral("preparePanel frm_panel")));
    QVERIFY(panel.acceptDrops());

    // The status bar starts at y 104, right below the 104-high page control. Button2 stands just
    // left of Button1 along the bottom edge.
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
    // Only the first two status panel widths are pinned; the third is left unchecked.
    QCOMPARE(panel.sp->panelRect(0).width(), 120);
    QCOMPARE(panel.sp->panelRect(1).width(), 330);
    // The tab order runs from About to Settings to the check box.
    QCOMPARE(panel.Button1->nextInFocusChain(), panel.Button2);
    QCOMPARE(panel.Button2->nextInFocusChain(), panel.CheckBox1);

    // Separators are turned into "-" so that the whole menu compares as one string list.
    QStringList menu;
    for (QAction* action : panel.PopupMenu1->actions())
        menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(menu,
             (QStringList{"添加按钮", "删除按钮", "编辑按钮", "打开目录", "-", "添加分类", "删除分类", "-", "退出"}));

    QCOMPARE(panel.Timer1.interval(), 500);
    QCOMPARE(panel.Timer2.interval(), 500);
    QCOMPARE(panel.Timer3.interval(), 5000);
    // All three timers run from the moment the panel is built, not only after it is shown.
    QVERIFY(panel.Timer1.isActive() && panel.Timer2.isActive() && panel.Timer3.isActive());
    // With no catalogue, the image list holds just one image (the program's own) and there are no
    // tabs.
    QCOMPARE(panel.ImageList1.size(), 1);
    QCOMPARE(panel.PageControl1->count(), 0);
    // No control carries a tooltip before any button exists; the widget's objectName is the
    // failure message, so it names the offender.
    for (const QWidget* control : panel.findChildren<QWidget*>())
        QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
}

// Hint numbers run on across tabs: Office takes images 1–3 and Web takes 4–5. So ImageList1 holds
// 6, which is image 0 plus one per button.
void PanelBuildTest::buildsOneTabPerCategoryWithNumberedButtons()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QCOMPARE(tabCaptions(panel), (QStringList{"Office", "Web"}));
    QCOMPARE(panel.PageControl1->currentIndex(), 0);
    QCOMPARE(captionsOf(buttonsOn(panel, 0)), (QStringList{"Writer", "Doc", "Calc"}));
    QCOMPARE(captionsOf(buttonsOn(panel, 1)), (QStringList{"Doc", "Mail"}));
    QCOMPARE(hintsOf(buttonsOn(panel, 0)), (QStringList{"1", "2", "3"}));
    QCOMPARE(hintsOf(buttonsOn(panel, 1)), (QStringList{"4", "5"}));
    QCOMPARE(panel.ImageList1.size(), 6);
    QCOMPARE(panel.CategoryNames, (QStringList{"Office", "Web"}));
    // ItemNames holds the items of the last section read (Web), not those of all sections.
    QCOMPARE(panel.ItemNames, (QStringList{"Doc", "Mail"}));

    // The buttons stand side by side from the left edge, 80 wide, as high as the page.
    panel.show();
    // Geometry is only settled once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto buttons = buttonsOn(panel, 0);
    QWidget* page = panel.PageControl1->page(0);
    // For example, the third button (i = 2) must start at x 160.
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons[i]->geometry(), QRect(80 * i, 0, 80, page->height()));
}

// Hints "0","1","1": "first" has no icon, so it takes the last image so far, image 0. "second"
// adds its own image 1, and "third" reuses image 1, the last one added then.
void PanelBuildTest::buttonWithoutIconTakesTheLastImage()
{
    PanelFixture fixture("[A]\r\nfirst=/nothing/here\r\nsecond=/bin/sh\r\nthird=/missing\r\n");
    // This is set before panel() because building the panel is what looks up the icons.
    fixture.platform.pathsWithoutIcon = {"/nothing/here", "/missing"};
    auto& panel = fixture.panel();
    QCOMPARE(hintsOf(buttonsOn(panel, 0)), (QStringList{"0", "1", "1"}));
    QCOMPARE(panel.ImageList1.size(), 2);
    // The first image is the program's own.
    const QImage program = QIcon(QStringLiteral(":/tolvane/tolvane-32.png")).pixmap(32, 32).toImage();
    // Images are compared, since QIcon itself does not compare by content.
    QCOMPARE(buttonsOn(panel, 0).first()->icon().pixmap(32, 32).toImage(), program);
}

// The file is red when the icon is made and blue before anything draws it, so the blue result
// proves the read is deferred. Deleting the file before drawing the original proves the copy's
// read is shared.
void PanelBuildTest::standInPictureIsReadWhenFirstDrawn()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("picture.png"));
    const auto writePicture = [&file](Qt::GlobalColor color) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        return image.save(file);
    };
    QVERIFY(writePicture(Qt::red));
    const QIcon icon = tolvane::ui::deferredFileIcon(file);
    const QIcon copy = icon;
    QVERIFY(writePicture(Qt::blue));

    QVERIFY(!icon.isNull());
    QCOMPARE(copy.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    QVERIFY(QFile::remove(file));
    QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));  // read once, shared by copies
}

void PanelBuildTest::webTargetsTakeTheBrowserIcon()
{
    PanelFixture fixture("[A]\r\nsite=http://example.org\r\nlocal=/bin/sh\r\nsecure=https://example.de\r\n");
    fixture.panel();
    QCOMPARE(fixture.platform.iconLookups, (QStringList{fixture.platform.browser, "/bin/sh", "https://example.de"}));
}

// At most eight buttons are made per category: "Nine" shows item1–item8 and item9 is dropped. The
// empty section still gets a tab. "After" is still read, and its hint is 9 (image 0 plus eight
// buttons).
void PanelBuildTest::categoryLimitShowsFirstEightAndGoesOn()
{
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
    // The catalogue file stays byte for byte the same, so the limit never rewrites it.
    QCOMPARE(fixture.readFile("config.ini"), catalogue);
}

// A nameless entry stops the listing of its section, so "y" is skipped. The next section is read
// normally and the file is left unchanged.
void PanelBuildTest::emptyItemNameEndsTheCategoryListing()
{
    const QByteArray catalogue = "[A]\r\nx=/bin/x\r\n=/bin/nameless\r\ny=/bin/y\r\n[B]\r\nz=/bin/z\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    QCOMPARE(captionsOf(buttonsOn(panel, 0)), QStringList{"x"});
    QCOMPARE(captionsOf(buttonsOn(panel, 1)), QStringList{"z"});
    QCOMPARE(fixture.readFile("config.ini"), catalogue);
}

// Twelve long names force the tab bar onto more than one row.
void PanelBuildTest::tabsWrapIntoRowsThatStayClickable()
{
    QByteArray catalogue;
    for (int i = 0; i < 12; ++i)
        catalogue += "[Category with a long name " + QByteArray::number(i) + "]\r\nitem=/bin/sh\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    // The panel has to be shown before the tab rows are laid out.
    QVERIFY(fixture.showPanel());
    auto* tabs = panel.PageControl1;
    QVERIFY(tabs->tabRowCount() > 1);
    int lowestTab = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
        lowestTab = qMax(lowestTab, tabs->tabRect(i).bottom());
    }
    // The page stands below the last row of tabs.
    QVERIFY(tabs->page(0)->mapTo(tabs, QPoint(0, 0)).y() > lowestTab);

    const int last = tabs->count() - 1;
    // The last tab sits on a lower row than the first, so the click tests a wrapped row.
    QVERIFY(tabs->tabRect(last).top() > tabs->tabRect(0).top());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(last).center());
    QCOMPARE(tabs->currentIndex(), last);
}

// A tooltip shows the button's target. The accessible name is the caption and the description is
// the target.
void PanelBuildTest::buttonsShowTheirTargetAsTooltipAndToScreenReaders()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const QList<LaunchButton*> web = buttonsOn(panel, 1);
    QCOMPARE(web[0]->toolTip(), QStringLiteral("http://example.org/doc"));
    QCOMPARE(buttonsOn(panel, 0)[1]->toolTip(), QStringLiteral("/srv/office/doc.txt"));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(web[1]);
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Mail"));
    QCOMPARE(button->text(QAccessible::Description), QStringLiteral("/usr/bin/mail"));

    // Hovering still shows the image number in the status bar.
    panel.PageControl1->setCurrentIndex(1);
    // mouseMove on the button delivers the enter event that writes the hint into status panel 0.
    QTest::mouseMove(web[1], QPoint(10, 10));
    QCOMPARE(panel.sp->panelText(0), web[1]->hint());
}

// The tabs come first among the tab widget's accessible children, with "selected" following
// currentIndex. The last child is the container holding the pages.
void PanelBuildTest::screenReadersSeeTheTabRowStatusBarAndCheckBox()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(panel.PageControl1);
    QVERIFY(row);
    QCOMPARE(row->role(), QAccessible::PageTabList);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("分类"));
    // The count is checked as at least 2, because the page container follows the tabs as one more
    // child.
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
    // The state is queried again after the index change, so it must follow the widget live.
    QVERIFY(row->child(1)->state().selected);
    QVERIFY(!row->child(0)->state().selected);
    // The pages stay reachable behind the tabs.
    QCOMPARE(row->child(row->childCount() - 1)->object(), panel.PageControl1->page(0)->parentWidget());

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel.sp);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    // The status bar's accessible name follows the text of panel 1.
    panel.sp->setPanelText(1, QStringLiteral("新版本发布"));
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("新版本发布"));

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(panel.CheckBox1);
    QCOMPARE(box->role(), QAccessible::CheckBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("开机运行程序"));
    QCOMPARE(box->state().checked, panel.CheckBox1->isChecked());
}

// Hands the test class to runWithPrivateHome and returns its result as the exit code.
int main(int argc, char* argv[])
{
    return tolvane::testing::runWithPrivateHome<PanelBuildTest>(argc, argv);
}

#include "tst_panel_build.moc"
