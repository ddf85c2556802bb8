#include "TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The user's home, settings and default handlers are replaced before
    // anything reads them.
    const tolvane::testing::PrivateHome home;
    if (!home.isValid())
        return 1;
    launchtest::installRecordingHandler(home);
    launchtest::setPanelVariables();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOLVANE_OFFSCREEN_CONFIG);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
