/*
 * Turns the panel's rectangle, the screen width and the pointer state into docking decisions: the
 * at-tests decide whether the panel counts as docked, the looser near-tests decide where the hide
 * step parks it, and the position helpers give the shown and hidden corners. A hidden panel still
 * passes its at-test (a top of 3 - height is at most 3; a left of S - 4 leaves an overhang of
 * width - 4, not negative for any panel at least 4 pixels wide), so the periodic reveal check
 * keeps finding it docked and can bring it back. The int overloads build a Screen with both edges
 * available.
 */
#include "docking/Docking.h"

namespace tolvane::docking {

namespace {

// Distance of the panel's right edge beyond the screen's right edge
// (negative while it lies inside the screen).
int rightOverhang(const PanelGeometry& panel, int screenWidth)
{
    // With S 1920, left 1800 and width 120 the overhang is 0, which atRight counts as docked; left
    // 1790 gives -10, which is only near.
    return panel.left + panel.width - screenWidth;
}

Point positionOf(const PanelGeometry& panel)
{
    return {panel.left, panel.top};
}

std::optional<Point> moveIfChanged(const PanelGeometry& panel, Point target)
{
    // An unchanged position yields no move, so a panel already shown or hidden is not moved again
    // on every tick.
    if (target == positionOf(panel))
        return std::nullopt;
    return target;
}

}  // namespace

bool atTop(const PanelGeometry& panel)
{
    return panel.top <= kTopStrip;
}

bool nearTop(const PanelGeometry& panel)
{
    return panel.top <= kNearDistance;
}

bool atRight(const PanelGeometry& panel, int screenWidth)
{
    return rightOverhang(panel, screenWidth) >= 0;
}

bool nearRight(const PanelGeometry& panel, int screenWidth)
{
    return rightOverhang(panel, screenWidth) >= -kNearDistance;
}

bool atTop(const PanelGeometry& panel, const Screen& screen)
{
    return screen.topEdge && atTop(panel);
}

bool nearTop(const PanelGeometry& panel, const Screen& screen)
{
    return screen.topEdge && nearTop(panel);
}

bool atRight(const PanelGeometry& panel, const Screen& screen)
{
    return screen.rightEdge && atRight(panel, screen.width);
}

bool nearRight(const PanelGeometry& panel, const Screen& screen)
{
    return screen.rightEdge && nearRight(panel, screen.width);
}

Point hiddenTopPosition(const PanelGeometry& panel)
{
    // Height 200 puts the top at -197, so the panel's last three rows cover screen rows 0 to 2.
    return {panel.left, kTopStrip - panel.height};
}

Point shownTopPosition(const PanelGeometry& panel)
{
    return {panel.left, 0};
}

Point hiddenRightPosition(const PanelGeometry& panel, int screenWidth)
{
    return {screenWidth - kRightStrip, panel.top};
}

Point shownRightPosition(const PanelGeometry& panel, int screenWidth)
{
    return {screenWidth - panel.width, panel.top};
}

DockEdge dockEdge(const PanelGeometry& panel, int screenWidth)
{
    return dockEdge(panel, Screen{screenWidth});
}

DockEdge dockEdge(const PanelGeometry& panel, const Screen& screen)
{
    if (atTop(panel, screen))
        return DockEdge::Top;
    if (atRight(panel, screen))
        return DockEdge::Right;
    return DockEdge::None;
}

RevealDecision revealCheck(const PanelGeometry& panel, int screenWidth, bool pointerOverPanel, bool hideStepEnabled)
{
    return revealCheck(panel, Screen{screenWidth}, pointerOverPanel, hideStepEnabled);
}

RevealDecision revealCheck(const PanelGeometry& panel, const Screen& screen, bool pointerOverPanel,
                           bool hideStepEnabled)
{
    const DockEdge edge = dockEdge(panel, screen);
    if (edge == DockEdge::None)
        return {false, hideStepEnabled, std::nullopt};
    if (!pointerOverPanel)
        return {true, true, std::nullopt};
    const Point shown = edge == DockEdge::Top ? shownTopPosition(panel) : shownRightPosition(panel, screen.width);
    return {true, false, moveIfChanged(panel, shown)};
}

std::optional<Point> hideStep(const PanelGeometry& panel, int screenWidth)
{
    return hideStep(panel, Screen{screenWidth});
}

std::optional<Point> hideStep(const PanelGeometry& panel, const Screen& screen)
{
    // The top is tried first: a panel 15 pixels from the top and 10 from the right hides upward.
    if (nearTop(panel, screen))
        return moveIfChanged(panel, hiddenTopPosition(panel));
    if (nearRight(panel, screen))
        return moveIfChanged(panel, hiddenRightPosition(panel, screen.width));
    return std::nullopt;
}

}  // namespace tolvane::docking
