// Every text of the panel and its dialogs fits the control that shows it,
// uncut, in Chinese (the texts as written) and in English (the translation).

#include "FakePlatform.h"
#include "PanelFixture.h"
#include "QtTestMain.h"
#include "shell/language/Translations.h"
#include "ui/ApplicationPicker.h"
#include "ui/u_about.h"
#include "ui/u_main.h"
#include "ui/u_set.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

using tolvane::testing::FakePlatform;
using tolvane::testing::PanelFixture;
using tolvane::ui::ApplicationPicker;
using tolvane::ui::Tfrm_about;
using tolvane::ui::Tfrm_set;

namespace {

// Two categories in the INI form the panel reads, with CRLF line ends. The panel test builds the
// panel from it, and the settings test writes it to disk so the dialog has categories.
const QByteArray Catalogue =
    "[Tools]\r\nEditor=/usr/bin/editor\r\nShell=/bin/sh\r\n[Web]\r\nHome=http://example.org/\r\n";

// What a control offers a text and what the text needs, in pixels.
struct Measure {
    QStringList measured;  // every text measured
    QStringList cut;       // "Button1 "About": needs 40, has 35"

    // Records each non-empty text as measured and adds a report line when the text needs more than
    // it has: needs 40 with 35 is cut, 35 with 35 fits. An empty text counts as neither, so a
    // blank control never appears in either list.
    void check(const QWidget* widget, const QString& text, int needs, int has)
    {
        if (text.isEmpty())
            return;
        measured << text;
        if (needs > has)
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(widget->objectName(), text).arg(needs).arg(has);
    }

    // The text's width in the control's font, without mnemonic marks.
    static int widthOf(const QWidget* widget, const QString& text)
    {
        QString shown = text;
        // Drops each '&' not followed by another '&'. "&About" measures as "About", and "&&" loses
        // only its second sign, leaving the one '&' the control shows.
        shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return widget->fontMetrics().horizontalAdvance(shown);
    }

    void button(const QAbstractButton* button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool box = qobject_cast<const QCheckBox*>(button) != nullptr;
        option.rect = button->rect();
        // The style's contents rectangle is the room a button gives its text; check boxes and push
        // buttons ask for different sub-elements.
        const QRect room = button->style()->subElementRect(
            box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
        // A check box's text starts after the indicator and the spacing.
        const int has = box ? button->width() - room.left() : room.width();
        check(button, button->text(), widthOf(button, button->text()), has);
    }

    void label(const QLabel* label)
    {
        // Each text must fit on one line: its width against the contents width, then one font
        // line's height against the contents height. A label lower than a line is cut even when it
        // is wide enough.
        check(label, label->text(), widthOf(label, label->text()), label->contentsRect().width());
        check(label, label->text(), label->fontMetrics().height(), label->contentsRect().height());
    }

    void groupBox(const QGroupBox* box)
    {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        // The title starts at the label rectangle's left edge, so it needs that offset plus its
        // own width within the box's full width.
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        check(box, box->title(), title.left() + widthOf(box, box->title()), box->width());
    }

    void placeholder(const QLineEdit* edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        check(edit, edit->placeholderText(), widthOf(edit, edit->placeholderText()), room.width() - 4);
    }

    void header(const QTreeWidget* tree)
    {
        const QHeaderView* header = tree->header();
        // Each header section needs its text plus the style's header margin on both sides: a 60 px
        // title with a 4 px margin needs 68 px of the section's size. check skips columns with
        // empty titles.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < tree->columnCount(); ++column) {
            const QString text = tree->headerItem()->text(column);
            check(header, text, widthOf(header, text) + 2 * margin, header->sectionSize(column));
        }
    }

    // Lines that neither wrap nor run below the box, which has no scroll bars.
    void memo(const QPlainTextEdit* memo)
    {
        const QWidget* view = memo->viewport();
        const int margin = static_cast<int>(memo->document()->documentMargin());
        // Each line must fit within the viewport less the document margin on both sides, then all
        // lines together must fit its height; five lines at 17 px spacing need 85 px. An empty
        // text still yields one empty line, which check skips, while "1 lines" is measured.
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            check(memo, line, widthOf(memo, line), view->width() - 2 * margin);
        check(memo, QStringLiteral("%1 lines").arg(lines.size()),
              static_cast<int>(lines.size()) * memo->fontMetrics().lineSpacing(), view->height() - 2 * margin);
    }

    // Every text of a window, shown so that its layouts have run.
    void window(QWidget* window)
    {
        // Showing and waiting for exposure lets the layouts size each control before it is
        // measured. If exposure fails, QVERIFY returns from here and the test fails.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(window) && !b->text().isEmpty())
                button(b);
        for (const QLabel* l : window->findChildren<QLabel*>())
            label(l);
        for (const QGroupBox* g : window->findChildren<QGroupBox*>())
            groupBox(g);
        for (const QLineEdit* e : window->findChildren<QLineEdit*>())
            placeholder(e);
        for (const QTreeWidget* t : window->findChildren<QTreeWidget*>())
            header(t);
        for (const QPlainTextEdit* m : window->findChildren<QPlainTextEdit*>())
            memo(m);
    }
};

}  // namespace

// Each test function runs once per row of initTestCase_data: with the texts as written and with
// the English translator installed.
class TextFitTest : public QObject {
    Q_OBJECT

    QTranslator english;
    FakePlatform platform;

    Measure measure;

    // The panel's "About" button in the language of this row.
    static QString aboutCaption() { return QCoreApplication::translate("tolvane::ui::Tfrm_panel", "关于"); }

    // Fails with every cut text on its own line, so one run lists all overflows instead of
    // stopping at the first.
    void report() { QVERIFY2(measure.cut.isEmpty(), qUtf8Printable(measure.cut.join(QLatin1Char('\n')))); }

private Q_SLOTS:
    void initTestCase()
    {
        // If the English catalogue is not built, initTestCase fails and no row runs.
        QVERIFY2(english.load(QStringLiteral("tolvane_en"), QStringLiteral(TOLVANE_BUILD_TRANSLATIONS)),
                 "the English translation is not built");
    }

    void initTestCase_data()
    {
        QTest::addColumn<bool>("inEnglish");
        QTest::addColumn<QString>("about");
        QTest::newRow("Chinese") << false << QStringLiteral("关于");
        QTest::newRow("English") << true << QStringLiteral("About");
    }

    void init()
    {
        QFETCH_GLOBAL(bool, inEnglish);
        // Removing the translator for the Chinese row undoes an installation left over from an
        // English row run before it.
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        QFETCH_GLOBAL(QString, about);
        // Checks that the switch took effect: the panel's About caption must translate to this
        // row's text before anything is measured.
        QCOMPARE(aboutCaption(), about);
        measure = Measure();
    }

    void thePanelsControls()
    {
        PanelFixture fixture(Catalogue);
        QVERIFY(fixture.showPanel());
        measure.window(&fixture.panel());
        QFETCH_GLOBAL(QString, about);
        // Both checks tie the measurement to this row's language: the About text must have been
        // measured, and Button1 must show it.
        QVERIFY(measure.measured.contains(about));
        QCOMPARE(fixture.panel().Button1->text(), about);
        report();
    }

    void theAboutDialog()
    {
        Tfrm_about dialog(nullptr, platform);
        measure.window(&dialog);
        QVERIFY(measure.measured.size() > 10);
        report();
    }

    void theApplicationPicker()
    {
        ApplicationPicker picker(nullptr, platform, {{QStringLiteral("Editor"), QStringLiteral("/x/editor.desktop")}});
        measure.window(&picker);
        // The picker lists one application; its line edit's placeholder must be among the measured
        // texts, so an empty placeholder fails here.
        QVERIFY(measure.measured.contains(picker.findChild<QLineEdit*>()->placeholderText()));
        report();
    }

    // The settings dialog, and each hint its status bar shows.
    void theSettingsDialogAndItsHints()
    {
        // The catalogue path lies in a fresh temporary directory and no file exists there yet, so
        // the first dialog opens with no categories.
        QTemporaryDir directory;
        const QString catalogue = directory.filePath(QStringLiteral("config.ini"));
        // Each call builds a new settings dialog on the same path with a callback that does
        // nothing; assigning its result destroys the previous dialog.
        const auto open = [&] { return std::make_unique<Tfrm_set>(nullptr, platform, catalogue, [] {}); };
        std::unique_ptr<Tfrm_set> dialog = open();
        measure.window(dialog.get());
        auto* hint = dialog->findChild<QLabel*>(QStringLiteral("spPanel"));
        QVERIFY(hint);
        QStringList hints{hint->text()};
        // Clicks a button, keeps the status label's new text and measures the label again, since
        // its text changes with each press.
        const auto press = [&](const char* button) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            hints << hint->text();
            measure.label(hint);
        };
        const auto type = [&](const char* edit, const QString& text) {
            dialog->findChild<QLineEdit*>(QLatin1String(edit))->setText(text);
        };

        // No category yet: an item cannot be added.
        type("Edit2", QStringLiteral("Editor"));
        type("Edit3", QStringLiteral("/usr/bin/editor"));
        press("Button3");

        QFile file(catalogue);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Catalogue);
        file.close();
        // With the catalogue now on disk, the second dialog reads its categories. The old hint
        // label went with the first dialog, so it is found again.
        dialog = open();
        dialog->show();
        hint = dialog->findChild<QLabel*>(QStringLiteral("spPanel"));
        type("Edit2", QStringLiteral("Editor"));
        type("Edit3", QStringLiteral("/usr/bin/editor"));
        press("Button3");  // no category chosen
        type("Edit1", QStringLiteral("a]b"));
        press("Button1");  // a category name holding ']'
        auto* categories = dialog->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        categories->setCurrentRow(0);
        press("Button6");   // no item chosen to edit
        press("Button10");  // no item chosen to move
        press("Button4");   // no item chosen to delete
        type("Edit2", QStringLiteral("[x"));
        type("Edit3", QStringLiteral("/bin/true"));
        press("Button3");  // an item name that starts with '['
        auto* items = dialog->findChild<QTreeWidget*>(QStringLiteral("lv"));
        // The first item is chosen while the name box holds the second item's name.
        items->setCurrentItem(items->topLevelItem(0));
        type("Edit2", items->topLevelItem(1)->text(0));
        press("Button6");  // the name of another item
        type("Edit2", QStringLiteral(" "));
        press("Button6");  // an empty name
        type("Edit2", QStringLiteral("New"));
        type("Edit1", QStringLiteral("Elsewhere"));
        press("Button6");  // the category box names another category
        type("Edit1", QStringLiteral(" "));
        press("Button1");  // an empty category name

        // Eleven presses plus the opening text make twelve entries, so twelve after removing
        // duplicates means each press showed a hint not seen before.
        hints.removeDuplicates();
        QCOMPARE(hints.size(), 12);
        report();
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<TextFitTest>(argc, argv);
}

#include "tst_text_fit.moc"
