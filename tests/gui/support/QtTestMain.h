#pragma once

#include "support/PrivateHome.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace tolvane::testing {

// Runs one Qt Test object in a private home (see PrivateHome), so that
// nothing reaches the real user's settings.
template <class TestObject>
int runWithPrivateHome(int argc, char** argv)
{
    const PrivateHome home;
    if (!home.isValid()) {
        std::fputs("cannot create a private home directory\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tolvane::testing
