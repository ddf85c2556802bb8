#include "shell/session/SingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvane::shell {
namespace {

using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

class SingleInstanceTest : public ::testing::Test {
protected:
    QString runtime() const { return dir_.path() + u'/'; }

    // A later start's claim, made on a thread of its own so that this thread
    // can run (or withhold) the running panel's event loop meanwhile.
    std::future<Claim> laterStart(const QString& dataDirectory, std::chrono::milliseconds patience,
                                  const ShowRequest& request = {})
    {
        return std::async(std::launch::async, [this, dataDirectory, patience, request] {
            SingleInstance later(runtime(), dataDirectory);
            return later.claim(request, patience);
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

    // Writes bytes to the panel's socket and returns all it answers before
    // it closes; nothing when the socket cannot be reached.
    static std::optional<QByteArray> rawExchange(const SingleInstance& panel, const QByteArray& bytes)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(panel.serverName());
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        ::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
        QByteArray answer;
        char buffer[64];
        ssize_t count = 0;
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
            answer.append(buffer, count);
        ::close(fd);
        return answer;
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
    ASSERT_EQ(first.claim({}, 0ms), Claim::Granted);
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

// What a later start hands over arrives as it was given; what is out of
// form on the socket (another program's bytes) is not answered and reaches
// nothing, and the panel goes on answering.
TEST_F(SingleInstanceTest, IdsAndTokensAreHandedOverAndHostileBytesReachNothing)
{
    SingleInstance first(runtime(), QStringLiteral("/opt/a/"));
    std::vector<ShowRequest> received;
    QObject::connect(&first, &SingleInstance::comeForwardRequested,
                     [&received](const ShowRequest& request) { received.push_back(request); });
    ASSERT_EQ(first.claim({}, 0ms), Claim::Granted);

    const ShowRequest x11{QStringLiteral("openbox-1234-host-xterm-1_TIME5678"), {}};
    const ShowRequest wayland{{}, QStringLiteral("0f3c1a9e-5b7d-4c2a-9e1f-7a6b5c4d3e2f")};
    const ShowRequest both{QStringLiteral("gnome-shell/Terminal/2-3-host_TIME99"), QStringLiteral("a+b/c=")};
    for (const ShowRequest& request : {ShowRequest{}, x11, wayland, both}) {
        received.clear();
        auto later = laterStart(QStringLiteral("/opt/a/"), 5s, request);
        EXPECT_EQ(answerWhileWaiting(later), Claim::HandedOver);
        ASSERT_EQ(received.size(), 1U);
        EXPECT_EQ(received.front(), request) << qPrintable(request.startupId + u' ' + request.activationToken);
    }

    // Ids a start cannot hand on as they are stay behind; the request goes.
    received.clear();
    auto unfit = laterStart(QStringLiteral("/opt/a/"), 5s,
                            {QStringLiteral("id with spaces"), QStringLiteral("tok\nen\x01") + QChar(0xe9)});
    EXPECT_EQ(answerWhileWaiting(unfit), Claim::HandedOver);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front(), ShowRequest{});

    const QByteArray longId(kMaxLaunchIdBytes + 1, 'a');
    const std::vector<QByteArray> hostile = {
        "",
        "come-forward",                                    // no newline: waits, then is dropped
        "come-forward\nhello\n",                           // a second line
        "come-forward startup-id=a\x1b[2Jb\n",             // a control character
        QByteArray("come-forward startup-id=a\0b\n", 28),  // a NUL byte
        "come-forward startup-id=\xc3\xa9\n",              // not ASCII
        "come-forward startup-id=\n",                      // empty
        "come-forward startup-id=a startup-id=b\n",        // repeated
        "come-forward  startup-id=a\n",                    // empty field
        "come-forward user-time=1\n",                      // unknown
        "come-forwardx\n",
        "go-away\n",
        "come-forward startup-id=" + longId + "\n",
        "come-forward " + QByteArray(kMaxShowRequestBytes, 'x') + "\n",
    };
    for (const QByteArray& bytes : hostile) {
        received.clear();
        auto reply = std::async(std::launch::async, [this, &first, bytes] { return rawExchange(first, bytes); });
        while (reply.wait_for(10ms) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_EQ(reply.get(), std::optional<QByteArray>(QByteArray())) << bytes.toPercentEncoding().constData();
        QCoreApplication::processEvents();
        EXPECT_TRUE(received.empty()) << bytes.toPercentEncoding().constData();
    }
    auto after = laterStart(QStringLiteral("/opt/a/"), 5s, x11);
    EXPECT_EQ(answerWhileWaiting(after), Claim::HandedOver);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front(), x11);
}

// As in a restart: the old panel's event loop has stopped, so it answers no
// more; the new start waits and takes over once the old process lets go.
TEST_F(SingleInstanceTest, AStartWaitsForAnEndingPanelAndTakesItsPlace)
{
    auto ending = std::make_unique<SingleInstance>(runtime(), QStringLiteral("/opt/a/"));
    ASSERT_EQ(ending->claim({}, 0ms), Claim::Granted);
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
    EXPECT_EQ(first.claim({}, 0ms), Claim::Granted);
    EXPECT_FALSE(QFileInfo::exists(first.serverName()));
    SingleInstance second(deep, QStringLiteral("/opt/a/"));
    EXPECT_EQ(second.claim({}, 300ms), Claim::Busy);
}

TEST_F(SingleInstanceTest, APanelThatNeitherAnswersNorEndsLeavesTheStartBusy)
{
    SingleInstance stuck(runtime(), QStringLiteral("/opt/a/"));
    ASSERT_EQ(stuck.claim({}, 0ms), Claim::Granted);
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
