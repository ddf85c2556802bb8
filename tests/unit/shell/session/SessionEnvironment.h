#pragma once

#include <QDir>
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
protected:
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
