#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace tolvane::testing {

// Runs one Qt Test object with HOME and the XDG directories inside a fresh
// temporary directory, so that nothing reaches the real user's settings.
template <class TestObject>
int runWithPrivateHome(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fputs("cannot create a temporary home directory\n", stderr);
        return 1;
    }
    const QString root = home.path();
    for (const char* sub : {".config", ".local/share"})
        QDir(root).mkpath(QLatin1String(sub));
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toLocal8Bit());
    // The temporary directory is private (0700), as a runtime directory must be.
    qputenv("XDG_RUNTIME_DIR", root.toLocal8Bit());

    QApplication app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tolvane::testing
