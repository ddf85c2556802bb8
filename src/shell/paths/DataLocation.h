#pragma once

#include <QString>

#include <functional>

// Where config.ini and temp.ini live. A portable install keeps them beside
// the program; a program whose directory the user may not write (a package
// installed system-wide) keeps them per user, in $XDG_CONFIG_HOME/tolvane/.
// The answer is decided once at start-up and every reader and writer of
// these files uses it.
namespace tolvane::shell {

// What the answer depends on, as read at start-up.
struct DataLocationInputs {
    QString programDirectory;  // holds the executable; ends with '/'
    bool programDirectoryWritable = false;
    QString configHome;  // $XDG_CONFIG_HOME as set (may be empty or relative)
    QString configDirs;  // $XDG_CONFIG_DIRS as set
    QString home;        // $HOME as set
};

struct DataLocation {
    bool perUser = false;
    // Holds config.ini and temp.ini; ends with '/'. Empty when per-user
    // files are needed but neither XDG_CONFIG_HOME nor HOME is absolute.
    QString directory;
    // The system default catalogue to copy to directory + "config.ini"
    // because the user has none yet; empty when there is nothing to copy.
    QString seedCatalogue;
};

// The rule, as a pure function: beside the program when its directory is
// writable; otherwise $XDG_CONFIG_HOME/tolvane/, or $HOME/.config/tolvane/
// when XDG_CONFIG_HOME is unset, empty or relative. A user without
// config.ini there is seeded from the first tolvane/config.ini in
// XDG_CONFIG_DIRS (default /etc/xdg; relative entries are ignored).
// fileExists answers for the user's config.ini and the candidate defaults.
DataLocation decideDataLocation(const DataLocationInputs& inputs,
                                const std::function<bool(const QString&)>& fileExists);

// decideDataLocation for the running program (its directory, whether the
// effective user may create files there, the environment) and the real file
// system. Changes nothing.
DataLocation currentDataLocation();

// Makes the location ready for use and returns its directory: a per-user
// directory is created with mode 0700 (missing parents too) and the seed
// catalogue copied into it. Throws std::runtime_error, saying what failed,
// when the directory cannot be named or created or the copy fails.
QString prepareDataLocation(const DataLocation& location);

}  // namespace tolvane::shell
