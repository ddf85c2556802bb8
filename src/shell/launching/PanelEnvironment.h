#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>

#include <optional>

namespace tolvane::shell {

// A variable's value in the session the panel was started in.
struct SessionValue {
    QByteArray name;
    std::optional<QByteArray> value;  // nullopt: the session had it unset
};

// The variables the panel sets in its own environment for itself (its Qt's
// platform and that platform's settings), each with the value the session
// had for it. Programs the panel starts get the session's values back: a Qt
// program started from a panel that runs through XWayland would otherwise
// run through XWayland as well, unlike the same program started from the
// desktop's own launcher.
class PanelEnvironment {
public:
    // Sets `name` to `value` in this process's environment, having recorded
    // the session's value the first time. The environment is not safe to
    // change once threads run: set everything before the QApplication exists.
    void set(const char* name, const QByteArray& value);

    // The session's values of every variable set so far, in the order set.
    const QList<SessionValue>& sessionValues() const { return sessionValues_; }

    // `environment` with the session's values put back.
    QProcessEnvironment forStartedPrograms(QProcessEnvironment environment) const;

private:
    QList<SessionValue> sessionValues_;
};

// The panel's one record of what it set for itself.
PanelEnvironment& panelEnvironment();

// This process's environment as the programs it starts are to see it.
QProcessEnvironment sessionEnvironment();

}  // namespace tolvane::shell
