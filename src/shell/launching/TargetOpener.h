#pragma once

#include <QString>

namespace tolvane::shell {

class LaunchFeedback;

// How a launch target is opened.
enum class TargetKind {
    Nothing,       // empty, or a path that does not exist
    WebAddress,    // http:// or https:// (any letter case), or www. (opened as http://)
    OtherUrl,      // any other text that begins with a URL scheme, such as mailto: or ftp://
    DesktopEntry,  // a regular file named *.desktop: launched as its Exec key says
    Executable,    // an executable regular file: run directly with no arguments
    Folder,        // opened with the default handler for folders
    OtherFile,     // opened with the default handler for its content type
};

// What the file system says about a target read as a path.
struct FileFacts {
    bool exists = false;
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isExecutable = false;
};

// Reads the facts for `path`, following symbolic links.
FileFacts fileFacts(const QString& path);

// Decides how to open `target`. Texts that begin with '/' are always paths;
// other texts that begin with a scheme ("name:") are URLs. `facts` describe
// the target read as a path and matter only when it is one.
TargetKind classifyTarget(const QString& target, const FileFacts& facts);

// Opens a launch target with its associated handler, detached from this
// process and never through a shell. Failures are logged (tolvane.launching) and
// not reported to the caller, which has nothing to show them in. With
// `feedback`, a program that ends the desktop's launch feedback itself gets
// an id of it in DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN.
void openTarget(const QString& target, LaunchFeedback* feedback = nullptr);

}  // namespace tolvane::shell
