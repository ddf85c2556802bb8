#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tolvane::testing {

// A fresh temporary directory standing in for the user's: HOME, the XDG base
// directories and TMPDIR point into it from construction on, so that no test
// reaches the real user's files. It holds home/, config/, data/, cache/,
// runtime/ (private, as a runtime directory must be) and tmp/. The variables
// are left pointing at it; a later PrivateHome points them elsewhere.
class PrivateHome {
public:
    PrivateHome() : root_(baseDirectory() + QStringLiteral("/tolvane-test-XXXXXX"))
    {
        if (!root_.isValid())
            return;
        const struct {
            const char* variable;
            const char* directory;
        } places[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_RUNTIME_DIR", "runtime"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& place : places) {
            const QString directory = path(QLatin1String(place.directory));
            if (!QDir().mkpath(directory))
                return;
            qputenv(place.variable, QFile::encodeName(directory));
        }
        valid_ = QFile::setPermissions(path(QStringLiteral("runtime")),
                                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // False when a directory could not be made; the environment may then be
    // only partly private.
    bool isValid() const { return valid_; }

    // A path inside the temporary directory, e.g. path("config/autostart").
    QString path(const QString& relative) const { return root_.filePath(relative); }

private:
    // The temporary directory of the process as it started: later homes are
    // made there too, not inside an earlier home's tmp/.
    static QString baseDirectory()
    {
        static const QString base = QDir::tempPath();
        return base;
    }

    QTemporaryDir root_;
    bool valid_ = false;
};

}  // namespace tolvane::testing
