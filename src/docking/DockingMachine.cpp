/*
 * Runs the docking rules at each timer tick. The panel's global rectangle is moved into the frame
 * that screenFrame picks, revealCheck or hideStep decide there, and any target point is moved back
 * to global coordinates. Only reveal writes the flag hideStepEnabled_, while hideTick and outcome
 * read it, so a reveal tick changes what later hide ticks do.
 */
#include "docking/DockingMachine.h"

namespace tolvane::docking {

namespace {

struct Framed {
    ScreenFrame frame;
    PanelGeometry panel;  // in the frame's coordinates
};

// Finds the frame from the global rectangle, then gives the panel relative to that frame's origin.
Framed framed(const ScreenLayout& layout, const PanelGeometry& global)
{
    const ScreenFrame frame = screenFrame(layout, global);
    return {frame, toFrame(global, frame)};
}

std::optional<Point> toGlobal(const std::optional<Point>& inFrame, const ScreenFrame& frame)
{
    if (!inFrame)
        return std::nullopt;
    return toGlobal(*inFrame, frame);
}

}  // namespace

TickResult DockingMachine::revealTick(const DockingInput& input)
{
    return reveal(input, input.pointerOverPanel || input.keyboardInUse);
}

TickResult DockingMachine::comeForward(const DockingInput& input)
{
    return reveal(input, true);
}

TickResult DockingMachine::reveal(const DockingInput& input, bool pointerOverPanel)
{
    // While the panel is held the flag is left untouched, so the rules resume with it as it was.
    if (input.held)
        return outcome(input, std::nullopt);
    const Framed at = framed(input.layout, input.panel);
    const RevealDecision decision = revealCheck(at.panel, at.frame.screen, pointerOverPanel, hideStepEnabled_);
    hideStepEnabled_ = decision.hideStepEnabled;
    return outcome(input, toGlobal(decision.moveTo, at.frame));
}

TickResult DockingMachine::hideTick(const DockingInput& input)
{
    if (input.held || !hideStepEnabled_)
        return outcome(input, std::nullopt);
    const Framed at = framed(input.layout, input.panel);
    return outcome(input, toGlobal(hideStep(at.panel, at.frame.screen), at.frame));
}

TickResult DockingMachine::outcome(const DockingInput& input, std::optional<Point> moveTo) const
{
    // Any of these keeps the timers running, whatever the move.
    if (input.pointerOverPanel || input.held || input.keyboardInUse)
        return {moveTo, false};
    // Judged where the panel stands once the move is made.
    PanelGeometry after = input.panel;
    if (moveTo) {
        after.left = moveTo->x;
        after.top = moveTo->y;
    }
    // The frame is found again for the moved panel, because the move can change which monitor
    // holds most of it.
    const Framed at = framed(input.layout, after);
    const bool revealChangesFlag =
        revealCheck(at.panel, at.frame.screen, false, hideStepEnabled_).hideStepEnabled != hideStepEnabled_;
    const bool hideStepMoves = hideStepEnabled_ && hideStep(at.panel, at.frame.screen).has_value();
    return {moveTo, !revealChangesFlag && !hideStepMoves};
}

}  // namespace tolvane::docking
