#pragma once

#include <QString>

#include <optional>
#include <string>
#include <tuple>

namespace tolvane::windowsystem::wayland {

struct CompositorVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    friend bool operator<(const CompositorVersion& a, const CompositorVersion& b)
    {
        return std::tie(a.major, a.minor, a.patch) < std::tie(b.major, b.minor, b.patch);
    }
};

// Which compositor serves the panel: its program's name and, where it tells
// it, its version.
struct CompositorIdentity {
    std::string name;
    std::optional<CompositorVersion> version;
};

// Where a compositor's ways differ from what the protocols lead a client to
// expect, so that the panel must follow them.
struct CompositorTraits {
    // While a button pressed on a surface is held, the pointer's coordinates
    // on it count from where the surface stood at the press, not from where
    // it stands now.
    bool grabCoordinatesFromPressPlace = false;
    // A layer surface that may take the keyboard on demand keeps it once
    // given, so that no other window gets keys: the panel then lets it take
    // the keyboard only while it is worked.
    bool onDemandKeyboardKeptForGood = false;
    // A layer surface that may take the keyboard on demand is given it as it
    // shows its first picture: the panel lets it take the keyboard only once
    // shown, so that starting it takes no keys from another window.
    bool onDemandKeyboardGivenOnMap = false;
    // A layer surface is made active, so given the keyboard, whenever it may
    // take it on demand: as it maps and as it comes to want it. The panel's
    // surface then may take it on demand only from the first press on it.
    bool activatedWhenOnDemand = false;
    // A layer surface that had the keyboard keeps it once it no longer wants
    // it, until it goes: the panel's surface goes and comes back to give the
    // keyboard back to the window that had it.
    bool keyboardKeptUntilSurfaceGoes = false;

    friend bool operator==(const CompositorTraits&, const CompositorTraits&) = default;
};

// The traits of a compositor, from one table of compositors and the versions
// that have each trait. A compositor of unknown version is taken to have the
// traits of its oldest version listed.
CompositorTraits compositorTraits(const CompositorIdentity& compositor);

// The identity and its traits in a sentence, for the log.
QString describeCompositor(const CompositorIdentity& compositor, const CompositorTraits& traits);

}  // namespace tolvane::windowsystem::wayland
