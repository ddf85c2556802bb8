#pragma once

#include "docking/ScreenFrame.h"

#include <optional>

// The docking behaviour as one state machine: its only state, the hide step
// flag, and what each tick of the two docking timers does with the rules'
// inputs. Everything is in global desktop coordinates; the machine finds the
// rules' frame itself (ScreenFrame.h), so that its callers only read the
// window system and apply the positions it returns.
namespace tolvane::docking {

struct DockingInput {
    ScreenLayout layout;
    // The panel's outer rectangle.
    PanelGeometry panel;
    bool pointerOverPanel;
    // The user holds the panel (its title strip): the hand places it, and
    // the rules take over again at the first tick after the release.
    bool held;
    // The panel was brought out for the keyboard and is worked from it: it
    // stays out as while the pointer is over it, and hides again by the
    // rules once it is let go.
    bool keyboardInUse = false;
};

struct TickResult {
    // Where to move the panel; empty when it stays where it is.
    std::optional<Point> moveTo;
    // With the pointer elsewhere, neither tick would change anything from
    // here on: the timers may rest until something wakes them (the pointer
    // comes to a window of the program, the panel moves, the screens change).
    bool settled;
};

class DockingMachine {
public:
    // True from the start: a panel shown at an edge hides there.
    bool hideStepEnabled() const { return hideStepEnabled_; }

    // The reveal check: a docked panel with the pointer over it is shown at
    // its edge and stops the hide step; with the pointer elsewhere the hide
    // step is enabled. A panel that is not docked keeps the flag as it is.
    TickResult revealTick(const DockingInput& input);

    // The hide step, which moves a panel near an edge to its hidden position
    // while the flag is set, and does nothing while it is not.
    TickResult hideTick(const DockingInput& input);

    // The reveal check as if the pointer had come to the panel, for a second
    // start of the program that brings the running panel forward.
    TickResult comeForward(const DockingInput& input);

private:
    TickResult reveal(const DockingInput& input, bool pointerOverPanel);
    TickResult outcome(const DockingInput& input, std::optional<Point> moveTo) const;

    bool hideStepEnabled_ = true;
};

}  // namespace tolvane::docking
