#pragma once

#include "shell/launching/DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tolvane::shell {

class LaunchFeedback;

// A launch over D-Bus, and the command it falls back to.
struct DBusLaunch {
    QString service;
    QStringList command;
    QString workingDirectory;
    QString launchId;
    LaunchFeedback* feedback;
};

// Asks the application to start, as org.freedesktop.Application, with the
// launch id in its platform data; falls back to the command where it cannot
// (no GIO, no session bus, no answer).
void activateOverDBus(const DBusApplication& application, std::unique_ptr<DBusLaunch> launch);

}  // namespace tolvane::shell
