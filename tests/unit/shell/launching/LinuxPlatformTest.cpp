/*
 * Tests LinuxPlatform's message boxes, its restart-script start and its quit. The dialog tests arm
 * a polling timer before calling the blocking method; the timer fires inside the box's own modal
 * loop, records what the box shows and clicks a button, which lets the method return. The restart
 * tests switch the current directory to a temporary one and switch it back before asserting.
 */
#include "shell/LinuxPlatform.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane::shell {
namespace {

// Waits inside the box's own modal loop for it to show, hands it to `act`,
// which must close it.
void whenMessageBoxShows(std::function<void(QMessageBox*)> act)
{
    // Heap-allocated because it must outlive this function, which returns before the box exists;
    // it deletes itself once it has found the box.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that a later tick cannot hand act the same box, or the
            // next one, a second time.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(10);
}

struct AnswerCase {
    QMessageBox::StandardButton clicked;
    bool expected;
};

TEST(LinuxPlatformTest, AskYesNoIsATopmostQuestionTrueOnlyForYes)
{
    LinuxPlatform platform;
    // A fresh poll is armed for each case, since the previous one deleted itself after its box.
    for (const AnswerCase& c : {AnswerCase{QMessageBox::Yes, true}, AnswerCase{QMessageBox::No, false}}) {
        QString caption;
        QString text;
        bool topmost = false;
        whenMessageBoxShows([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Clicking ends the box's modal loop, and askYesNo then returns the answer checked
            // below.
            box->button(c.clicked)->click();
        });
        // The captured values are read after askYesNo returns, because the lambda ran inside it.
        EXPECT_EQ(platform.askYesNo("删除分类将同时删除分类下所有项目，是否删除", "提示"), c.expected);
        EXPECT_EQ(caption, "提示");
        EXPECT_EQ(text, "删除分类将同时删除分类下所有项目，是否删除");
        EXPECT_TRUE(topmost);
    }
}

TEST(LinuxPlatformTest, ShowErrorIsATopmostCriticalBoxCaptionedTolvane)
{
    LinuxPlatform platform;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool topmost = false;
    whenMessageBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    platform.showError("Unable to write to /x/config.ini.");
    EXPECT_EQ(caption, "Tolvane");
    EXPECT_EQ(text, "Unable to write to /x/config.ini.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(topmost);
}

// The panel it starts chooses its window system from the session's
// environment, not from what this panel set for its own Qt.
TEST(LinuxPlatformTest, RestartScriptRunsWithShInTheSessionsEnvironmentInTheCurrentDirectoryOutputDiscarded)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString record = directory.filePath("record");
    // Not executable: the script is run by /bin/sh, not by itself.
    launchtest::writeRecordingScript(directory.filePath("restart.sh"), record);
    // Owner read and write only, with no execute bit.
    QFile::setPermissions(directory.filePath("restart.sh"), QFile::ReadOwner | QFile::WriteOwner);
    const QString previous = QDir::currentPath();
    // The script is named relatively, so it is found only through the current directory; the
    // directory is restored before the assertions, so a failed check leaves the process in its old
    // directory.
    ASSERT_TRUE(QDir::setCurrent(directory.path()));

    LinuxPlatform().startRestartScript("restart.sh");
    const std::optional<launchtest::Record> seen = launchtest::waitForRecord(record);
    QDir::setCurrent(previous);

    ASSERT_TRUE(seen);
    // The script records $0, which is the name as it was given to sh.
    EXPECT_EQ(seen->program, "restart.sh");
    // Compared canonically, because pwd reports the resolved directory and the temporary path may
    // pass through a symbolic link.
    EXPECT_EQ(seen->workingDirectory, QDir(directory.path()).canonicalPath());
    // The script reads its standard output through /proc/$$/fd/1, so output must go to /dev/null.
    EXPECT_EQ(seen->standardOutput, "/dev/null");
    // "session unset" are the values setPanelVariables put into the process environment, not the
    // "panel" values.
    EXPECT_EQ(seen->panelVariables, "session unset");
    EXPECT_FALSE(launchtest::hasZombieChild());
}

TEST(LinuxPlatformTest, ARestartScriptThatCannotStartIsReportedByItsFullName)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(directory.path()));
    // Given a path to a program that does not exist, so the start cannot happen.
    LinuxPlatform platform(directory.filePath("no-such-shell"));
    QString message;
    try {
        platform.startRestartScript("restart.sh");
    } catch (const std::runtime_error& error) {
        message = QString::fromUtf8(error.what());
    }
    QDir::setCurrent(previous);
    // The error names the script by its absolute path, resolved against the current directory, not
    // the program that failed to start.
    EXPECT_EQ(message, "Unable to run " + QDir(directory.path()).absoluteFilePath("restart.sh"));
}

TEST(LinuxPlatformTest, QuitEndsTheEventLoopWithZero)
{
    LinuxPlatform platform;
    // Ends a loop that quit failed to end, so the assertion fails instead of
    // the test hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    // Queued with zero delay, so quit runs only once exec below has started the loop; 0 tells it
    // apart from the guard's exit code 1.
    QTimer::singleShot(0, [&platform] { platform.quit(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace
}  // namespace tolvane::shell
