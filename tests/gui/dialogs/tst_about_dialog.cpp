/*
 * Checks the about dialog against a recording FakePlatform: its fixed frame and size, the place,
 * caption and tab order of the memo and three buttons, the memo's eleven read-only lines, and what
 * each button and Escape do. init() builds and shows a fresh dialog before every test and
 * cleanup() destroys it, so no test sees another's state. The platform's lists of opened addresses
 * and errors, its restart scripts and its quit count are where the tests read the dialog's
 * effects.
 */
#include "FakePlatform.h"
#include "FixedDialogFrame.h"
#include "QtTestMain.h"
#include "ui/u_about.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using tolvane::testing::checkFixedDialogFrame;
using tolvane::testing::FakePlatform;
using tolvane::ui::Tfrm_about;

class AboutDialogTest : public QObject {
    Q_OBJECT

    FakePlatform platform;
    std::unique_ptr<Tfrm_about> dialog;

    // Fails the test at once when no child of that type has that object name, so a renamed control
    // shows up as a missing widget.
    template <class Widget>
    Widget* child(const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        QTEST_ASSERT(widget);
        return widget;
    }

private Q_SLOTS:
    void init()
    {
        // A new platform each time empties what earlier tests recorded, so the emptiness checks
        // below hold per test.
        platform = FakePlatform();
        dialog = std::make_unique<Tfrm_about>(nullptr, platform);
        dialog->show();
    }

    void cleanup() { dialog.reset(); }

    void windowIsAFixedTopmostDialogCentredOnScreen()
    {
        checkFixedDialogFrame(*dialog, QStringLiteral("frm_about"), QStringLiteral("关于"), QSize(293, 210));
    }

    void controlsStandWhereTheyBelongInTabOrder()
    {
        auto* memo = child<QPlainTextEdit>("Memo1");
        QCOMPARE(memo->geometry(), QRect(8, 8, 277, 169));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Geometries are exact, in pixels of the fixed 293 by 210 dialog; Button3's caption is
        // compared with its trailing space.
        const struct {
            const char* name;
            QString caption;
            QRect geometry;
        } buttons[] = {
            {"Button1", QStringLiteral("关闭"), {210, 183, 75, 25}},
            {"Button2", QStringLiteral("网站"), {110, 183, 75, 25}},
            {"Button3", QStringLiteral("博客 "), {8, 183, 75, 25}},
        };
        for (const auto& expected : buttons) {
            auto* button = child<QPushButton>(expected.name);
            QCOMPARE(button->text(), expected.caption);
            QCOMPARE(button->geometry(), expected.geometry);
        }

        // Focus must start on the memo, not the first button.
        QCOMPARE(dialog->focusWidget(), memo);
        QStringList order;
        QWidget* widget = memo;
        // Walks the focus chain once round from the memo, keeping only named widgets that take Tab
        // focus, so unnamed widgets in the chain are skipped.
        do {
            if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty())
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != memo);
        QCOMPARE(order, QStringList({"Memo1", "Button1", "Button2", "Button3"}));
    }

    void memoShowsTheElevenLinesInOrder()
    {
        const QStringList lines = child<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
        const QStringList expected{
            QStringLiteral("程序名称：Tolvane"),
            QString(),
            QStringLiteral("程序版本：V1.1"),
            QStringLiteral("运行环境：2000/xp/2003/2008/vista/win7"),
            QStringLiteral("程序作者：Tolvane 开发组"),
            QStringLiteral("电子邮件：dev@tolvane.org"),
            QStringLiteral("官方网站：http://www.tolvane.org/"),
            QStringLiteral("作者博客：http://blog.tolvane.org/"),
            QStringLiteral("------------------------------------------------------"),
            QStringLiteral("错误反馈请发邮件联系我，谢谢大家支持"),
            QStringLiteral("更多软件请访问网站获取"),
        };
        // Pins the separator at 54 characters, so a shortened line fails here even if the list
        // were changed to match it.
        QCOMPARE(expected.at(8).size(), 54);
        QCOMPARE(lines, expected);
    }

    void memoCannotBeEdited()
    {
        auto* memo = child<QPlainTextEdit>("Memo1");
        const QString before = memo->toPlainText();
        memo->setFocus();
        // The typed text and Backspace must leave the text unchanged, which holds only because the
        // memo is read-only.
        QTest::keyClicks(memo, QStringLiteral("xyz"));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(memo->toPlainText(), before);
    }

    void webSiteAndBlogOpenAndTheDialogStaysOpen()
    {
        // Button2 is clicked again after Button3 to show each click opens its address anew and
        // that the record keeps click order.
        QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(platform.opened,
                 QStringList({QStringLiteral("http://www.tolvane.org/"), QStringLiteral("http://blog.tolvane.org/"),
                              QStringLiteral("http://www.tolvane.org/")}));
        QVERIFY(dialog->isVisible());
        QVERIFY(platform.errors.isEmpty());
    }

    void closeButtonClosesWithoutOpeningAnything()
    {
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(platform.opened.isEmpty());
    }

    void escapeClosesAsTheCloseBoxDoesAndRestartsNothing()
    {
        // Escape must reject the dialog as the close box does, and open, restart and quit nothing.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(platform.opened.isEmpty());
        QVERIFY(platform.restartScripts.isEmpty());
        QCOMPARE(platform.quitCount, 0);
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<AboutDialogTest>(argc, argv);
}

#include "tst_about_dialog.moc"
