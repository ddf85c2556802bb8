#pragma once

#include <optional>

// Edge docking of the panel: the panel parks at the top or the right edge of
// the primary screen, hides there leaving a strip of 3 (top) or 4 (right)
// pixels, and comes back while the pointer is over it. These are the rules
// only, as functions of integers in screen pixels (origin at the primary
// screen's top-left corner); the panel's timers gather the values, call them
// and apply the positions they return.
namespace tolvane::docking {

// The panel's outer window rectangle, frame included.
struct PanelGeometry {
    int left;
    int top;
    int width;
    int height;
};

// A window's outer top-left corner.
struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};

enum class DockEdge { None, Top, Right };

// The screen as the rules see it: its width S, and which of its two edges a
// panel can dock at (an edge with more desktop beyond it is no edge).
struct Screen {
    int width;
    bool topEdge = true;
    bool rightEdge = true;
};

// Strip of the panel that stays on the screen while it is hidden.
inline constexpr int kTopStrip = 3;
inline constexpr int kRightStrip = 4;
// How far from an edge a panel may stand and still be hidden there.
inline constexpr int kNearDistance = 20;

bool atTop(const PanelGeometry& panel);
bool nearTop(const PanelGeometry& panel);
// The panel's right edge lies at or beyond the screen's right edge.
bool atRight(const PanelGeometry& panel, int screenWidth);
// The panel's right edge lies at most 20 pixels inside the screen's right edge, or beyond it.
bool nearRight(const PanelGeometry& panel, int screenWidth);
// The same four conditions, false at an edge the screen does not have.
bool atTop(const PanelGeometry& panel, const Screen& screen);
bool nearTop(const PanelGeometry& panel, const Screen& screen);
bool atRight(const PanelGeometry& panel, const Screen& screen);
bool nearRight(const PanelGeometry& panel, const Screen& screen);

Point hiddenTopPosition(const PanelGeometry& panel);
Point shownTopPosition(const PanelGeometry& panel);
Point hiddenRightPosition(const PanelGeometry& panel, int screenWidth);
Point shownRightPosition(const PanelGeometry& panel, int screenWidth);

// The edge the panel is docked at; the top edge wins over the right one.
DockEdge dockEdge(const PanelGeometry& panel, int screenWidth);
DockEdge dockEdge(const PanelGeometry& panel, const Screen& screen);

struct RevealDecision {
    bool docked;
    // The new value of the hide step flag (unchanged when not docked).
    bool hideStepEnabled;
    // Where to move the panel; empty when it stays where it is.
    std::optional<Point> moveTo;
};

// The reveal check, run periodically: a docked panel with the pointer over it
// is shown at its edge and stops the hide step; with the pointer elsewhere the
// hide step is enabled and nothing moves. A panel that is not docked is left
// alone and the flag keeps its value.
RevealDecision revealCheck(const PanelGeometry& panel, int screenWidth, bool pointerOverPanel, bool hideStepEnabled);
RevealDecision revealCheck(const PanelGeometry& panel, const Screen& screen, bool pointerOverPanel,
                           bool hideStepEnabled);

// The hide step, run periodically while enabled: a panel near the top hides
// at the top, else a panel near the right edge hides at the right. Returns the
// new position, or nothing when the panel stays where it is.
std::optional<Point> hideStep(const PanelGeometry& panel, int screenWidth);
std::optional<Point> hideStep(const PanelGeometry& panel, const Screen& screen);

}  // namespace tolvane::docking
