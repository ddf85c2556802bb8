/*
 * Checks the startup notification helpers. startupMessage writes a kind, a colon and
 * backslash-escaped KEY=value pairs ending in one NUL. startupMessageChunks splits a message into
 * 20-byte pieces padded with NUL. startupId puts a time after _TIME, and startupIdTime reads that
 * time back from ids of any source.
 */
#include "windowsystem/StartupNotification.h"

#include <gtest/gtest.h>

namespace tolvane::windowsystem {
namespace {

TEST(StartupNotification, MessagesEscapeTheirValues)
{
    const struct {
        const char* label;
        QByteArray kind;
        QList<QPair<QByteArray, QString>> keys;
        QByteArray message;
    } cases[] = {
        {"plain values",
         "new",
         {{"ID", "tolvane-7-1_TIME42"}, {"SCREEN", "0"}},
         QByteArray("new: ID=tolvane-7-1_TIME42 SCREEN=0") + '\0'},
        {"a space, a quote and a backslash each get a backslash",
         "new",
         {{"NAME", QStringLiteral("My \"Big\" C:\\App")}},
         QByteArray("new: NAME=My\\ \\\"Big\\\"\\ C:\\\\App") + '\0'},
        {"wide characters go as UTF-8",
         "change",
         {{"NAME", QStringLiteral("文本")}},
         QByteArray("change: NAME=\xE6\x96\x87\xE6\x9C\xAC") + '\0'},
        {"no keys", "remove", {}, QByteArray("remove:") + '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(startupMessage(c.kind, c.keys), c.message);
    }
}

TEST(StartupNotification, MessagesGoInChunksOfTwentyBytesPaddedWithNul)
{
    const struct {
        qsizetype length;
        qsizetype chunks;
    } cases[] = {{1, 1}, {19, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray message(c.length, 'x');
        message.back() = '\0';
        const QList<QByteArray> chunks = startupMessageChunks(message);
        ASSERT_EQ(chunks.size(), c.chunks);
        QByteArray joined;
        for (const QByteArray& chunk : chunks) {
            EXPECT_EQ(chunk.size(), 20);
            joined += chunk;
        }
        // Joined, the chunks give back the message, and everything after it is NUL padding.
        EXPECT_EQ(joined.left(c.length), message);
        EXPECT_EQ(joined.mid(c.length), QByteArray(joined.size() - c.length, '\0'));
    }
}

TEST(StartupNotification, AnIdCarriesTheTimeOfTheInput)
{
    EXPECT_EQ(startupId(4242, 3, 123456), QStringLiteral("tolvane-4242-3_TIME123456"));
    // Ids with the same time still differ by their second number.
    EXPECT_NE(startupId(4242, 3, 1), startupId(4242, 4, 1));
}

TEST(StartupNotification, TheTimeIsReadFromTheIdsDesktopsWrite)
{
    const struct {
        const char* id;
        std::optional<quint32> time;
    } cases[] = {
        {"tolvane-4242-3_TIME123456", 123456},
        {"openbox/xterm/1234-0-host_TIME4294967295", 4294967295U},
        {"host;1700000000;123456;1234_TIME_TIME77", 77},  // the last one counts
        {"gnome-shell/Terminal/2-3-host", std::nullopt},
        {"id_TIME", std::nullopt},
        {"id_TIME-5", std::nullopt},
        {"id_TIME+5", std::nullopt},
        {"id_TIME12x", std::nullopt},
        {"id_TIME4294967296", std::nullopt},  // beyond an X time
        {"", std::nullopt},
    };
    // Only the digits after the last _TIME count, with no sign or trailing text allowed, and the
    // value must fit 32 bits: 4294967295 is read, 4294967296 is not.
    for (const auto& c : cases)
        EXPECT_EQ(startupIdTime(QString::fromLatin1(c.id)), c.time) << c.id;
}

}  // namespace
}  // namespace tolvane::windowsystem
