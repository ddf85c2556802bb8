// tolvane-ini: one INI engine operation per call, for scripts and tests.

#include "ini/IniFile.h"
#include "ini/IniText.h"
#include "shell/paths/DataLocation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

using tolvane::ini::EIniFileException;
using tolvane::ini::parseProfileInteger;
using tolvane::ini::TIniFile;

// Exit statuses: 1 when the data location or the INI engine refuses, or standard output cannot be
// flushed; 2 when the arguments fit no operation.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: tolvane-ini FILE sections\n"
    "       tolvane-ini FILE keys SECTION\n"
    "       tolvane-ini FILE get SECTION KEY\n"
    "       tolvane-ini FILE get-int SECTION KEY DEFAULT\n"
    "       tolvane-ini FILE set SECTION KEY VALUE\n"
    "       tolvane-ini FILE set-int SECTION KEY N\n"
    "       tolvane-ini FILE delete SECTION KEY\n"
    "       tolvane-ini FILE erase SECTION\n"
    "A FILE without '/', such as config.ini, is the panel's own file, found by\n"
    "the same rule as the panel (see tolvane --help).\n";

// A bare file name names the panel's file of that name; a path is used as
// given.
QString resolveFile(const QString& name)
{
    // Any '/' makes it a path, so ./config.ini names a file in the working directory while
    // config.ini goes to the panel's data location.
    if (name.contains(u'/'))
        return name;
    using namespace tolvane::shell;
    return prepareDataLocation(currentDataLocation()) + name;
}

void printLine(const QString& text)
{
    // The text is converted to UTF-8 and written as raw bytes, newline included, in a single
    // fwrite.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
}

// Runs the operation; nothing when the arguments do not fit it.
std::optional<int> run(TIniFile& ini, const QString& operation, const QStringList& a)
{
    // Each operation accepts exactly one argument count; any mismatch falls through to the final
    // else and returns no status, so main prints usage. For example, get with three arguments is a
    // usage error, not a lookup.
    const auto arity = a.size();
    if (operation == u"sections" && arity == 0) {
        QStringList names;
        ini.ReadSections(names);
        for (const QString& name : names)
            printLine(name);
    } else if (operation == u"keys" && arity == 1) {
        QStringList names;
        ini.ReadSection(a[0], names);
        for (const QString& name : names)
            printLine(name);
    } else if (operation == u"get" && arity == 2) {
        printLine(ini.ReadString(a[0], a[1], QString()));
    } else if (operation == u"get-int" && arity == 3) {
        // DEFAULT must parse as a profile integer before anything is read; an unparsable one, like
        // a bad N for set-int, counts as a usage error.
        const auto fallback = parseProfileInteger(a[2]);
        if (!fallback)
            return std::nullopt;
        printLine(QString::number(ini.ReadInteger(a[0], a[1], *fallback)));
    } else if (operation == u"set" && arity == 3) {
        ini.WriteString(a[0], a[1], a[2]);
    } else if (operation == u"set-int" && arity == 3) {
        const auto value = parseProfileInteger(a[2]);
        if (!value)
            return std::nullopt;
        ini.WriteInteger(a[0], a[1], *value);
    } else if (operation == u"delete" && arity == 2) {
        ini.DeleteKey(a[0], a[1]);
    } else if (operation == u"erase" && arity == 1) {
        ini.EraseSection(a[0]);
    } else {
        return std::nullopt;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A FILE and an operation are the minimum; the operation's own arguments are checked later in
    // run.
    if (argc < 3) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    QString file;
    // Locating the panel's data location may throw std::runtime_error, which is reported as a
    // refusal before any INI file is opened.
    try {
        file = resolveFile(QString::fromUtf8(argv[1]));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kRefused;
    }
    TIniFile ini(file);
    const QString operation = QString::fromUtf8(argv[2]);
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));

    std::optional<int> status;
    // Only the engine's EIniFileException becomes a refusal with its message.
    try {
        status = run(ini, operation, arguments);
    } catch (const EIniFileException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kRefused;
    }
    if (!status) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    // Flushing before returning catches write errors, such as a closed pipe or full disk, that
    // would otherwise lose output while reporting success.
    if (std::fflush(stdout) != 0) {
        std::perror("tolvane-ini: standard output");
        return kRefused;
    }
    return *status;
}
