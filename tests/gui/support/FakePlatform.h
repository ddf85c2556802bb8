/*
 * Implements shell::Platform for tests: each request is appended to a public list that a test
 * reads afterwards, and answers come from public fields that the test sets beforehand. Yes/no
 * questions return answerYes and are logged as "caption|text". startRestartScript throws
 * std::runtime_error when restartFails is set and records the script name otherwise. quit only
 * counts its calls.
 */
#pragma once

#include "shell/Platform.h"

#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace tolvane::testing {

// Records what the windows ask of the desktop, and answers as a test sets it.
class FakePlatform : public shell::Platform {
public:
    QStringList opened;
    QStringList errors;
    QStringList questions;
    QStringList restartScripts;
    int quitCount = 0;

    bool answerYes = true;
    bool restartFails = false;
    QString browser = QStringLiteral("/usr/bin/fake-browser");
    // Paths that yield no icon; every other non-empty path yields one.
    QSet<QString> pathsWithoutIcon;
    QStringList iconLookups;

    void openTarget(const QString& target) override { opened << target; }

    // Records every lookup, including those that get no icon; an empty path or one listed in
    // pathsWithoutIcon yields a null QIcon, and any other path yields a 32x32 dark cyan square.
    QIcon iconForPath(const QString& path) override
    {
        iconLookups << path;
        if (path.isEmpty() || pathsWithoutIcon.contains(path))
            return {};
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::darkCyan);
        return QIcon(pixmap);
    }

    QString browserPath() override { return browser; }

    bool askYesNo(const QString& text, const QString& caption) override
    {
        questions << caption + QLatin1Char('|') + text;
        return answerYes;
    }

    void showError(const QString& message) override { errors << message; }
    void startRestartScript(const QString& scriptName) override
    {
        if (restartFails)
            throw std::runtime_error("Unable to run " + scriptName.toStdString());
        restartScripts << scriptName;
    }
    void quit() override { ++quitCount; }
};

}  // namespace tolvane::testing
