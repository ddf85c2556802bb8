// Qt's own texts speak the program's language: the buttons of the question
// box and the error box come from Qt's Chinese translation.

#include "QtTestMain.h"

#include "shell/LinuxPlatform.h"
#include "shell/language/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

class QtTextsTest : public QObject {
    Q_OBJECT

    QTranslator reference;
    QStringList seenButtons;

    // The Chinese text of one of Qt's standard button captions, read from
    // the translation file itself.
    QString chinese(const char* english) const
    {
        const QString text = reference.translate("QPlatformTheme", english);
        QTEST_ASSERT(!text.isEmpty() && text != QLatin1String(english));
        return text;
    }

    // Notes the captions of the box that opens next, then presses the button
    // whose caption is `press`.
    void answerNextBox(const QString& press)
    {
        seenButtons.clear();
        QTimer::singleShot(0, this, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QTEST_ASSERT(box);
            for (QAbstractButton* button : box->buttons())
                seenButtons << button->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString loaded = tolvane::shell::installQtTranslation(*QCoreApplication::instance());
        QVERIFY2(!loaded.isEmpty(), "qtbase_zh_CN is not installed");
        QVERIFY(reference.load(loaded));
    }

    void theQuestionBoxAsksWithChineseButtons()
    {
        tolvane::shell::LinuxPlatform platform;
        answerNextBox(chinese("&No"));
        QVERIFY(
            !platform.askYesNo(QStringLiteral("删除分类将同时删除分类下所有项目，是否删除"), QStringLiteral("提示")));
        seenButtons.sort();
        QStringList expected{chinese("&Yes"), chinese("&No")};
        expected.sort();
        QCOMPARE(seenButtons, expected);

        answerNextBox(chinese("&Yes"));
        QVERIFY(platform.askYesNo(QStringLiteral("是否删除"), QStringLiteral("提示")));
    }

    void theErrorBoxClosesWithAChineseButton()
    {
        tolvane::shell::LinuxPlatform platform;
        answerNextBox(chinese("OK"));
        platform.showError(QStringLiteral("Unable to write to /x/config.ini."));
        QCOMPARE(seenButtons, QStringList{chinese("OK")});
    }
};

}  // namespace

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<QtTextsTest>(argc, argv);
}

#include "tst_qt_texts.moc"
