#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace tolvane::shell {
namespace {

using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

class SingleInstanceTest : public ::testing::Test {
protected:
    QString runtime() const { return dir_.path() + u'/'; }

    // A later start's claim, made on a thread of its own so that this thread
    // can run (or withhold) the running panel's event loop meanwhile.
    std::future<Claim> laterStart(const QString& dataDirectory, std::chrono::milliseconds patience)
    {
        return std::async(std::launch::async, [this, dataDirectory, patience] {
            SingleInstance later(runtime(), dataDirectory);
            return later.claim(patience);
        });
    }

    // Runs this thread's events until the claim is decided.
    static Claim answerWhileWaiting(std::future<Claim>& claim)
    {
        const QDeadlineTimer deadline(20s);
        while (claim.wait_for(10ms) != std::future_status::ready && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return claim.get();
    }

    QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, KeyIsStableAndDiffersPerProgramDirectory)
{
    const QString key = instanceKey(QStringLiteral("/opt/tolvane/"));
    EXPECT_EQ(key.size(), 16);
    EXPECT_EQ(key, instanceKey(QStringLiteral("/opt/tolvane/")));
    EXPECT_NE(key, instanceKey(QStringLiteral("/opt/tolvane2/")));
    const SingleInstance instance(QStringLiteral("/run/user/1000/"), QStringLiteral("/opt/tolvane/"));
    EXPECT_EQ(instance.lockFileName(), "/run/user/1000/tolvane-" + key + ".lock");
    EXPECT_EQ(instance.serverName(), "/run/user/1000/tolvane-" + key + ".socket");
}

TEST_F(SingleInstanceTest, ALaterStartHandsOverToTheRunningPanel)
{
    SingleInstance first(runtime(), QStringLiteral("/opt/a/"));
    int requests = 0;
    QObject::connect(&first, &SingleInstance::comeForwardRequested, [&requests] { ++requests; });
    ASSERT_EQ(first.claim(0ms), Claim::Granted);
    EXPECT_TRUE(QFileInfo::exists(first.lockFileName()));
    // Only the user may reach the socket.
    const QFileInfo socket(first.serverName());
    EXPECT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    auto second = laterStart(QStringLiteral("/opt/a/"), 5s);
    EXPECT_EQ(answerWhileWaiting(second), Claim::HandedOver);
    EXPECT_EQ(requests, 1);

    // Another program directory is another panel.
    auto elsewhere = laterStart(QStringLiteral("/opt/b/"), 0ms);
    EXPECT_EQ(answerWhileWaiting(elsewhere), Claim::Granted);
    EXPECT_EQ(requests, 1);
}

// As in a restart: the old panel's event loop has stopped, so it answers no
// more; the new start waits and takes over once the old process lets go.
TEST_F(SingleInstanceTest, AStartWaitsForAnEndingPanelAndTakesItsPlace)
{
    auto ending = std::make_unique<SingleInstance>(runtime(), QStringLiteral("/opt/a/"));
    ASSERT_EQ(ending->claim(0ms), Claim::Granted);
    auto next = laterStart(QStringLiteral("/opt/a/"), 10s);
    QThread::msleep(1500);
    EXPECT_EQ(next.wait_for(0ms), std::future_status::timeout);
    ending.reset();
    EXPECT_EQ(next.get(), Claim::Granted);
}

// A runtime directory too deep for a socket address keeps the panel from
// being asked, never from running.
TEST_F(SingleInstanceTest, APanelThatCannotListenStillRuns)
{
    const QString deep = runtime() + QString(120, u'd') + u'/';
    ASSERT_TRUE(QDir().mkpath(deep));
    SingleInstance first(deep, QStringLiteral("/opt/a/"));
    EXPECT_EQ(first.claim(0ms), Claim::Granted);
    EXPECT_FALSE(QFileInfo::exists(first.serverName()));
    SingleInstance second(deep, QStringLiteral("/opt/a/"));
    EXPECT_EQ(second.claim(300ms), Claim::Busy);
}

TEST_F(SingleInstanceTest, APanelThatNeitherAnswersNorEndsLeavesTheStartBusy)
{
    SingleInstance stuck(runtime(), QStringLiteral("/opt/a/"));
    ASSERT_EQ(stuck.claim(0ms), Claim::Granted);
    EXPECT_EQ(laterStart(QStringLiteral("/opt/a/"), 300ms).get(), Claim::Busy);
}

}  // namespace
}  // namespace tolvane::shell

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
