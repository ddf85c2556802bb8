/*
 * Checks the pure docking rules for a 652 by 123 panel on a 1024-wide screen. They cover the four
 * edge conditions and the dock edge they pick, plus the hidden and shown positions. They also
 * cover the reveal and hide decisions built on these. Each test is a table run under SCOPED_TRACE
 * so a failing row names itself.
 */
#include "docking/Docking.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::docking {
namespace {

constexpr int kScreen = 1024;
constexpr int kWidth = 652;
constexpr int kHeight = 123;

PanelGeometry panelAt(int left, int top)
{
    return {left, top, kWidth, kHeight};
}

struct ConditionCase {
    int left;
    int top;
    bool atTop;
    bool nearTop;
    bool atRight;
    bool nearRight;
    DockEdge edge;
};

TEST(DockingConditions, BoundariesOfTheFourConditions)
{
    // The rows sit on each boundary. At top means top at most 3, hidden -120 included; near top
    // means top at most 20. At right means left at least 372, the shown-right place; near right
    // means left at least 352, 20 inside it. When both edges apply, Top wins.
    const ConditionCase cases[] = {
        {0, 3, true, true, false, false, DockEdge::Top},
        {0, 4, false, true, false, false, DockEdge::None},
        {0, 20, false, true, false, false, DockEdge::None},
        {0, 21, false, false, false, false, DockEdge::None},
        {0, -120, true, true, false, false, DockEdge::Top},
        {372, 100, false, false, true, true, DockEdge::Right},
        {371, 100, false, false, false, true, DockEdge::None},
        {352, 100, false, false, false, true, DockEdge::None},
        {351, 100, false, false, false, false, DockEdge::None},
        {1020, 100, false, false, true, true, DockEdge::Right},
        // Both edges: the top wins.
        {500, 0, true, true, true, true, DockEdge::Top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " top " << c.top);
        const PanelGeometry panel = panelAt(c.left, c.top);
        EXPECT_EQ(atTop(panel), c.atTop);
        EXPECT_EQ(nearTop(panel), c.nearTop);
        EXPECT_EQ(atRight(panel, kScreen), c.atRight);
        EXPECT_EQ(nearRight(panel, kScreen), c.nearRight);
        EXPECT_EQ(dockEdge(panel, kScreen), c.edge);
    }
}

TEST(DockingPositions, EachPositionChangesOnlyItsOwnCoordinate)
{
    const PanelGeometry panel = panelAt(400, 10);
    // Hidden top is 3 - 123 = -120, showing three rows, and hidden right is 1024 - 4 = 1020. Shown
    // right is 1024 - 652 = 372. Each position leaves the other coordinate at 400 or 10.
    EXPECT_EQ(hiddenTopPosition(panel), (Point{400, -120}));
    EXPECT_EQ(shownTopPosition(panel), (Point{400, 0}));
    EXPECT_EQ(hiddenRightPosition(panel, kScreen), (Point{1020, 10}));
    EXPECT_EQ(shownRightPosition(panel, kScreen), (Point{372, 10}));
}

struct RevealCase {
    const char* name;
    int left;
    int top;
    bool pointerOver;
    bool flagBefore;
    bool docked;
    bool flagAfter;
    std::optional<Point> moveTo;
};

TEST(DockingReveal, DecisionTable)
{
    // A docked panel is moved to its shown place only with the pointer on it, which also clears
    // the flag; with the pointer elsewhere, the flag is set instead. An undocked panel, including
    // one only near the right, keeps its flag and does not move. At 500, 0 the top wins, and since
    // the panel already shows at top 0 it stays put even though its left is past the right edge.
    const RevealCase cases[] = {
        {"hidden at top, pointer on strip", 100, -120, true, true, true, false, Point{100, 0}},
        {"hidden at right, pointer on strip", 1020, 300, true, true, true, false, Point{372, 300}},
        {"near top and beyond right, pointer on it", 400, 10, true, true, true, false, Point{372, 10}},
        {"top wins: left stays beyond the edge", 500, 0, true, true, true, false, std::nullopt},
        {"dragged above the screen", 200, -50, true, false, true, false, Point{200, 0}},
        {"shown at top, pointer elsewhere", 200, 0, false, false, true, true, std::nullopt},
        {"shown at right, pointer elsewhere", 372, 300, false, false, true, true, std::nullopt},
        {"not docked keeps flag off", 100, 4, true, false, false, false, std::nullopt},
        {"not docked keeps flag on", 100, 4, false, true, false, true, std::nullopt},
        {"near right only is not docked", 371, 300, true, true, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RevealDecision d = revealCheck(panelAt(c.left, c.top), kScreen, c.pointerOver, c.flagBefore);
        EXPECT_EQ(d.docked, c.docked);
        EXPECT_EQ(d.hideStepEnabled, c.flagAfter);
        EXPECT_EQ(d.moveTo, c.moveTo);
    }
}

struct HideCase {
    const char* name;
    int left;
    int top;
    std::optional<Point> moveTo;
};

TEST(DockingHideStep, DecisionTable)
{
    // The hide step uses the near conditions and needs no pointer. Top within 20 goes to -120, and
    // a left within 20 of 372 or beyond goes to 1020, with the top winning. A panel already at its
    // hidden place gets no move.
    const HideCase cases[] = {
        {"top 20 is near the top", 100, 20, Point{100, -120}},
        {"top 21 is not near the top", 100, 21, std::nullopt},
        {"top wins over right", 400, 10, Point{400, -120}},
        {"near right, 20 inside", 352, 300, Point{1020, 300}},
        {"not near right, 21 inside", 351, 300, std::nullopt},
        {"beyond right edge", 500, 300, Point{1020, 300}},
        {"already hidden at top stays", 100, -120, std::nullopt},
        {"already hidden at right stays", 1020, 300, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hideStep(panelAt(c.left, c.top), kScreen), c.moveTo);
    }
}

}  // namespace
}  // namespace tolvane::docking
