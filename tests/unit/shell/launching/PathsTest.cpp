/*
 * Checks that programPath is the canonical path of the running executable, and programDirectory is
 * its folder with a trailing slash.
 */
#include "shell/paths/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

TEST(PathsTest, ProgramPathIsTheRealPathOfTheRunningExecutable)
{
    const QString expected = QFileInfo(QCoreApplication::arguments().first()).canonicalFilePath();
    EXPECT_EQ(programPath(), expected);
    EXPECT_EQ(programDirectory(), QFileInfo(expected).absolutePath() + u'/');
}

}  // namespace
}  // namespace tolvane::shell
