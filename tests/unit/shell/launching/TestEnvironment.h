#pragma once

#include "support/PrivateHome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Shows QStrings as text in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace launchtest {

// Installs a recording application in the private home as the default
// handler for web, mail and ftp addresses, folders and text and HTML files.
// Must run before any GIO call: GIO reads these locations once.
void installRecordingHandler(const tolvane::testing::PrivateHome& home);

// The desktop entry file of the recording handler.
QString recordingHandlerEntry();

// The record file the recording handler writes each time it is started.
QString handlerRecord();

// What a recording script saw of its own start.
struct Record {
    QString program;  // its $0
    QString workingDirectory;
    QString standardOutput;  // what its standard output is connected to
    QString launchIds;       // "$DESKTOP_STARTUP_ID $XDG_ACTIVATION_TOKEN"
    QString panelVariables;  // the two variables of setPanelVariables(), "unset" for one it lacked
    QStringList arguments;
};

// Sets two variables as the panel sets its own: one the session had set, to
// "session", and one it had unset, both to "panel". A program started from
// the panel is to see "session unset". Must run before any thread starts.
void setPanelVariables();

// Writes an executable sh script at `path` that writes a Record to `record`
// each time it runs, replacing the file in one step.
void writeRecordingScript(const QString& path, const QString& record);

// The Record in `path` once it exists, waiting a bounded while for a detached
// process to write it; nullopt when it never appears.
std::optional<Record> waitForRecord(const QString& path);

// True when a child of this process has ended and was never reaped.
bool hasZombieChild();

}  // namespace launchtest
