/*
 * Derives a window manager's traits from its identity, and phrases the identity with its traits
 * for the log.
 */
#include "windowsystem/x11/WindowManagerTraits.h"

#include <QStringList>

namespace tolvane::windowsystem {

WindowManagerTraits windowManagerTraits(const WindowManagerIdentity& windowManager)
{
    // Mutter is found by an exact "Mutter" entry among the comma-separated key bindings, not by
    // its name. For example, "X,Mutter" matches, while "mutter" does not.
    const bool mutter = QString::fromStdString(windowManager.keybindings).split(u',').contains(QLatin1String("Mutter"));
    return {.docksAboveByType = mutter, .idForEveryLaunch = mutter};
}

QString describeWindowManager(const WindowManagerIdentity& windowManager, const WindowManagerTraits& traits)
{
    // An empty name gets a placeholder, so the sentence stays readable.
    const QString name = windowManager.name.empty() ? QStringLiteral("an unnamed window manager")
                                                    : QString::fromStdString(windowManager.name);
    QStringList ways;
    // The docking clause is always present. The id clause is added only when set.
    ways << (traits.docksAboveByType
                 ? QStringLiteral("it keeps docks above by their type, so the panel asks for no ABOVE state")
                 : QStringLiteral("the panel asks for the ABOVE state"));
    if (traits.idForEveryLaunch)
        ways << QStringLiteral("every launch carries an id");
    return QStringLiteral("The panel's window manager is %1; %2").arg(name, ways.join(QStringLiteral("; ")));
}

}  // namespace tolvane::windowsystem
