#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace tolvane::shell::testing {

// Points HOME, the XDG directories and TMPDIR into a fresh temporary
// directory, so that no test reaches the real user's files.
class SessionEnvironment : public ::testing::Test {
public:
    void SetUp() override { freshEnvironment(); }

    // Starts over in a new temporary root, for each case of a table.
    void freshEnvironment()
    {
        root_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root_->isValid());
        for (const char* name : {"home", "config", "data", "runtime", "tmp"})
            ASSERT_TRUE(QDir(root_->path()).mkpath(QString::fromLatin1(name)));
        setenv("HOME", path("home"));
        setenv("XDG_CONFIG_HOME", path("config"));
        setenv("XDG_DATA_HOME", path("data"));
        setenv("XDG_RUNTIME_DIR", path("runtime"));
        setenv("TMPDIR", path("tmp"));
    }

    // A path inside the temporary root.
    QString path(const QString& relative) const { return root_->filePath(relative); }

    static void setenv(const char* name, const QString& value)
    {
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }

    // Creates an executable at filePath that appends its argument count and
    // working directory to the file "record" of the temporary root.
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
    std::unique_ptr<QTemporaryDir> root_;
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
