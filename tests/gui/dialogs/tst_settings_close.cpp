/*
 * Checks what closing the settings dialog does: a close after only choosing rows runs no restart,
 * and a restart that throws has its message reported as an error while the dialog still hides.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// Closing the dialog: the restart after a change, and a restart that fails.
class SettingsCloseTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    // Choosing a category and an item only fills the boxes and is no change, so no restart runs
    // and no error appears.
    void closingWithoutAChangeDoesNotRestart()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 0);
        QVERIFY(platform.errors.isEmpty());
    }

    void aFailedRestartIsShownAndTheDialogStillCloses_data()
    {
        QTest::addColumn<bool>("positionFileRefused");
        QTest::newRow("position file unwritable") << true;
        QTest::newRow("script not creatable") << false;
    }

    // Adding a category makes closing run a restart, which here throws; the message reaches
    // platform.errors once with a full stop added, e.g. "Cannot create file mirttemp.bat.".
    void aFailedRestartIsShownAndTheDialogStillCloses()
    {
        QFETCH(bool, positionFileRefused);
        restartAction = [positionFileRefused] {
            if (positionFileRefused)
                throw EIniFileException(QStringLiteral("Unable to write to /prog/temp.ini"));
            throw std::runtime_error("Cannot create file mirttemp.bat");
        };
        openDialog();
        edit("Edit1")->setText(QStringLiteral("Games"));
        click("Button1");
        dialog->close();
        QCOMPARE(restarts, 1);
        QCOMPARE(platform.errors,
                 QStringList({positionFileRefused ? QStringLiteral("Unable to write to /prog/temp.ini.")
                                                  : QStringLiteral("Cannot create file mirttemp.bat.")}));
        QVERIFY(!dialog->isVisible());
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsCloseTest>(argc, argv);
}

#include "tst_settings_close.moc"
