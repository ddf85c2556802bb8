#pragma once

#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace tolvane::shell::testing {

// Gives each test a private home (see PrivateHome), so that no test reaches
// the real user's files.
class SessionEnvironment : public ::testing::Test {
public:
    void SetUp() override { freshEnvironment(); }

    // Starts over in a new private home, for each case of a table.
    void freshEnvironment()
    {
        home_.reset();
        home_ = std::make_unique<::tolvane::testing::PrivateHome>();
        ASSERT_TRUE(home_->isValid());
    }

    // A path inside the private home.
    QString path(const QString& relative) const { return home_->path(relative); }

    static void setenv(const char* name, const QString& value)
    {
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }

    // Creates an executable at filePath that appends its argument count and
    // working directory to the file "record" of the private home.
    void createRecordingProgram(const QString& filePath)
    {
        setenv("RECORD_FILE", path(QStringLiteral("record")));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(filePath).path()));
        QFile program(filePath);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$(pwd -P)\" >> \"$RECORD_FILE\"\n");
        program.close();
        ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    }

    // What the recording program wrote. It runs detached from the test, so
    // this waits for the record to appear, then a little longer so that an
    // unwanted second start would show up too.
    QByteArray waitForRecord() const
    {
        QFile record(path(QStringLiteral("record")));
        for (int attempt = 0; attempt < 200 && !record.exists(); ++attempt)
            QThread::msleep(50);
        QThread::msleep(200);
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    }

    // The record of one start without arguments in directory dir.
    static QByteArray recordOfOneStartIn(const QString& dir)
    {
        return "0\n" + QFile::encodeName(QDir(dir).canonicalPath()) + '\n';
    }

private:
    std::unique_ptr<::tolvane::testing::PrivateHome> home_;
};

// The message of the std::runtime_error that action throws, or "no error".
template <typename Action>
std::string runtimeErrorOf(Action&& action)
{
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace tolvane::shell::testing
