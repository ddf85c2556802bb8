/*
 * Restores the session's own values of variables the panel changed for itself, for the programs it
 * starts. set records a variable's original value only the first time the variable is set, then
 * changes this process's environment. forStartedPrograms applies those records to a copy of an
 * environment. panelEnvironment is the one shared record, and sessionEnvironment applies it to the
 * current system environment.
 */
#include "shell/launching/PanelEnvironment.h"

#include <QString>

#include <algorithm>

namespace tolvane::shell {

void PanelEnvironment::set(const char* name, const QByteArray& value)
{
    // A variable already recorded keeps its first record, so setting it twice still returns the
    // session's value, not the panel's earlier one.
    const bool recorded = std::any_of(sessionValues_.cbegin(), sessionValues_.cend(),
                                      [name](const SessionValue& saved) { return saved.name == name; });
    if (!recorded) {
        SessionValue saved{name, std::nullopt};
        // qgetenv cannot tell an empty value from an unset variable.
        if (qEnvironmentVariableIsSet(name))
            saved.value = qgetenv(name);
        sessionValues_.append(saved);
    }
    qputenv(name, value);
}

QProcessEnvironment PanelEnvironment::forStartedPrograms(QProcessEnvironment environment) const
{
    for (const SessionValue& saved : sessionValues_) {
        const QString name = QString::fromLocal8Bit(saved.name);
        // Example: the session had QT_QPA_PLATFORM=wayland and the panel set xcb, so started
        // programs get wayland back; a variable the session lacked is removed.
        if (saved.value)
            environment.insert(name, QString::fromLocal8Bit(*saved.value));
        else
            environment.remove(name);
    }
    return environment;
}

PanelEnvironment& panelEnvironment()
{
    static PanelEnvironment environment;
    return environment;
}

QProcessEnvironment sessionEnvironment()
{
    return panelEnvironment().forStartedPrograms(QProcessEnvironment::systemEnvironment());
}

}  // namespace tolvane::shell
