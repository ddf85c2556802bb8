#include "windowsystem/wayland/CompositorTraits.h"

#include <QStringList>

#include <array>

namespace tolvane::windowsystem::wayland {

namespace {

// Versions from `since` up to, but not including, `until`; open where absent.
struct VersionRange {
    std::optional<CompositorVersion> since;
    std::optional<CompositorVersion> until;

    bool holds(const std::optional<CompositorVersion>& version) const
    {
        if (!version)
            return !since.has_value();
        return (!since || !(*version < *since)) && (!until || *version < *until);
    }
};

struct Row {
    const char* compositor;
    VersionRange versions;
    CompositorTraits traits;
};

// Each compositor's traits, by the versions that have them; a compositor
// or version not listed follows the protocols. Sway up to 1.8 gives the
// keyboard to any layer surface that may take it, on demand or not, each time
// it arranges its layers; from 1.9 on, an on-demand surface gets it from a
// click, and as it maps. KWin activates a layer surface as it maps or comes
// to want the keyboard, on demand or exclusively, and keeps it active until
// another window is activated or the surface goes.
const std::array kTraitTable = {
    Row{"sway",
        {std::nullopt, CompositorVersion{1, 9, 0}},
        {.grabCoordinatesFromPressPlace = true, .onDemandKeyboardKeptForGood = true}},
    Row{"sway",
        {CompositorVersion{1, 9, 0}, std::nullopt},
        {.grabCoordinatesFromPressPlace = true, .onDemandKeyboardGivenOnMap = true}},
    Row{"kwin_wayland", {}, {.activatedWhenOnDemand = true, .keyboardKeptUntilSurfaceGoes = true}},
};

}  // namespace

CompositorTraits compositorTraits(const CompositorIdentity& compositor)
{
    for (const Row& row : kTraitTable) {
        if (compositor.name == row.compositor && row.versions.holds(compositor.version))
            return row.traits;
    }
    return {};
}

QString describeCompositor(const CompositorIdentity& compositor, const CompositorTraits& traits)
{
    const QString name =
        compositor.name.empty() ? QStringLiteral("an unknown compositor") : QString::fromStdString(compositor.name);
    const QString version = compositor.version ? QStringLiteral(" %1.%2.%3")
                                                     .arg(compositor.version->major)
                                                     .arg(compositor.version->minor)
                                                     .arg(compositor.version->patch)
                                               : QStringLiteral(" of unknown version");
    QStringList ways;
    if (traits.grabCoordinatesFromPressPlace)
        ways << QStringLiteral("gives a held pointer's coordinates from the surface's place at the press");
    if (traits.onDemandKeyboardKeptForGood)
        ways << QStringLiteral("keeps the keyboard on a layer surface that took it on demand");
    if (traits.onDemandKeyboardGivenOnMap)
        ways << QStringLiteral("gives the keyboard to a layer surface that may take it on demand as it maps");
    if (traits.activatedWhenOnDemand)
        ways << QStringLiteral("activates a layer surface whenever it may take the keyboard on demand");
    if (traits.keyboardKeptUntilSurfaceGoes)
        ways << QStringLiteral("keeps the keyboard on a layer surface that no longer wants it until the surface goes");
    return QStringLiteral("The panel's compositor is %1%2; it %3")
        .arg(name, version,
             ways.isEmpty() ? QStringLiteral("follows the protocols") : ways.join(QStringLiteral(" and ")));
}

}  // namespace tolvane::windowsystem::wayland
