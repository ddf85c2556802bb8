#include <QCoreApplication>

#include <gtest/gtest.h>

// The feed reports on the Qt event loop, so the tests run inside an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
