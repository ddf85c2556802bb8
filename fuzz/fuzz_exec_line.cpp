// The desktop entry parser and the Exec line splitter on arbitrary text.
// Besides not crashing: a launch command is never an empty program name, and
// an Exec line without quotes, backslashes or field codes splits exactly at
// its blanks.

#include "shell/launching/DesktopEntry.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tolvane::shell;

void checkLaunchArguments(const DesktopEntry& entry)
{
    const QStringList arguments = launchArguments(entry);
    if (!arguments.isEmpty() && arguments.first().isEmpty())
        std::abort();
}

bool hasSpecialCharacters(const QString& exec)
{
    return exec.contains(u'"') || exec.contains(u'\\') || exec.contains(u'%');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The text as a whole desktop entry file.
    if (const auto entry = parseDesktopEntry(text, QStringLiteral("/fuzz/entry.desktop")))
        checkLaunchArguments(*entry);

    // The text as the Exec value of an application entry.
    DesktopEntry entry;
    entry.type = QStringLiteral("Application");
    entry.name = QStringLiteral("Name");
    entry.icon = QStringLiteral("icon");
    entry.exec = text;
    checkLaunchArguments(entry);
    entry.terminal = true;
    checkLaunchArguments(entry);

    if (!hasSpecialCharacters(text)) {
        entry.terminal = false;
        static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
        if (launchArguments(entry) != text.split(blanks, Qt::SkipEmptyParts))
            std::abort();
    }
    return 0;
}
