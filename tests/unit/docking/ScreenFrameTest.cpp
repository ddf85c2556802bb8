/*
 * Checks screenFrame, which turns a ScreenLayout into a local frame for the docking rules. A
 * ScreenLayout holds the primary rectangle, its usable area and any other monitors. The frame's
 * origin is the corner of the primary's usable area and its width is the usable width. Top and
 * right count as edges only where the tables show them open. The second table runs fresh
 * DockingMachine ticks on global rectangles to show that the rules land on the right pixels, using
 * the same 652 by 123 panel throughout.
 */
#include "docking/ScreenFrame.h"
#include "docking/DockingMachine.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::docking {
namespace {

constexpr int kWidth = 652;
constexpr int kHeight = 123;

PanelGeometry panelAt(int left, int top)
{
    return {left, top, kWidth, kHeight};
}

const Rect kSingle{0, 0, 1024, 768};
// Primary on the left, a larger monitor to its right.
const Rect kLeftPrimary{0, 0, 1024, 768};
const Rect kRightMonitor{1024, 0, 1280, 1024};
// The same two monitors with the primary on the right, not at x = 0.
const Rect kLeftMonitor{0, 0, 1024, 768};
const Rect kRightPrimary{1024, 0, 1280, 1024};

const ScreenLayout kOneScreen{kSingle, kSingle, {}};
// The usable area starts 32 rows down, as under a top bar.
const ScreenLayout kUnderTopBar{kSingle, {0, 32, 1024, 736}, {}};
// The usable width is 980, as beside a panel along the right.
const ScreenLayout kBesideRightPanel{kSingle, {0, 0, 980, 768}, {}};
const ScreenLayout kPrimaryLeft{kLeftPrimary, kLeftPrimary, {kRightMonitor}};
const ScreenLayout kPrimaryRight{kRightPrimary, kRightPrimary, {kLeftMonitor}};
// A monitor directly above the primary.
const ScreenLayout kMonitorAbove{kSingle, kSingle, {{0, -768, 1024, 768}}};
const ScreenLayout kTopBarOnPrimaryOnly{kLeftPrimary, {0, 32, 1024, 736}, {kRightMonitor}};

struct FrameCase {
    const char* name;
    const ScreenLayout* layout;
    PanelGeometry panel;
    int originX;
    int originY;
    int width;
    bool topEdge;
    bool rightEdge;
};

TEST(ScreenFrame, OriginWidthAndEdgesTable)
{
    // A single screen gives the same frame wherever the panel is, even off the screen. With the
    // primary on the left, the monitor beyond its right closes the right edge for every panel.
    // With the primary on the right, the origin moves to x 1024 and its right edge stays open, but
    // a panel over the left monitor sees it closed. A monitor above closes the top edge.
    const FrameCase cases[] = {
        {"one screen, anywhere", &kOneScreen, panelAt(500, 300), 0, 0, 1024, true, true},
        {"one screen, off the screen", &kOneScreen, panelAt(3000, -500), 0, 0, 1024, true, true},
        {"top bar moves the top edge down", &kUnderTopBar, panelAt(0, 0), 0, 32, 1024, true, true},
        {"a panel at the right narrows S", &kBesideRightPanel, panelAt(300, 300), 0, 0, 980, true, true},
        {"primary left: monitor beyond its right", &kPrimaryLeft, panelAt(300, 300), 0, 0, 1024, true, false},
        {"primary left: panel on the other monitor", &kPrimaryLeft, panelAt(1500, 0), 0, 0, 1024, true, false},
        {"primary left: panel mostly over the boundary's right", &kPrimaryLeft, panelAt(800, 300), 0, 0, 1024, true,
         false},
        {"primary right: origin at its corner", &kPrimaryRight, panelAt(1650, 300), 1024, 0, 1280, true, true},
        {"primary right: hidden at its right edge", &kPrimaryRight, panelAt(2300, 300), 1024, 0, 1280, true, true},
        {"primary right: panel on the left monitor", &kPrimaryRight, panelAt(100, 300), 1024, 0, 1280, true, false},
        {"monitor above closes the top edge", &kMonitorAbove, panelAt(100, 0), 0, 0, 1024, false, true},
        {"other monitor's top is not the primary's usable top", &kTopBarOnPrimaryOnly, panelAt(1500, 0), 0, 32, 1024,
         false, false},
        {"the primary under a top bar beside another monitor", &kTopBarOnPrimaryOnly, panelAt(100, 32), 0, 32, 1024,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenFrame frame = screenFrame(*c.layout, c.panel);
        EXPECT_EQ(frame.originX, c.originX);
        EXPECT_EQ(frame.originY, c.originY);
        EXPECT_EQ(frame.screen.width, c.width);
        EXPECT_EQ(frame.screen.topEdge, c.topEdge);
        EXPECT_EQ(frame.screen.rightEdge, c.rightEdge);
    }
}

// What each timer's tick does to a panel at a global rectangle, with the
// pointer over it for the reveal check.
struct Tick {
    std::optional<Point> reveal;
    std::optional<Point> hide;
};

// Each call uses a fresh machine, whose flag starts on. The reveal tick has the pointer over the
// panel and the hide tick has it away, so together they show what either timer would do first.
Tick tickAt(const ScreenLayout& layout, const PanelGeometry& global)
{
    return {DockingMachine().revealTick({layout, global, true, false}).moveTo,
            DockingMachine().hideTick({layout, global, false, false}).moveTo};
}

struct TickCase {
    const char* name;
    const ScreenLayout* layout;
    PanelGeometry panel;
    std::optional<Point> reveal;
    std::optional<Point> hide;
};

TEST(ScreenFrame, RulesInGlobalCoordinatesTable)
{
    // Under the 32-row bar, hidden top is 32 + 3 - 123 and shown top is 32, so a panel dragged
    // onto the bar both shows and hides relative to row 32. On the right-hand primary, shown right
    // is 1024 + 1280 - 652 = 1652 and hidden right is 1024 + 1280 - 4 = 2300. With the primary on
    // the left, nothing docks at the shared boundary or on the right monitor except at its top.
    const TickCase cases[] = {
        {"one screen is unchanged", &kOneScreen, panelAt(1020, 300), Point{372, 300}, std::nullopt},
        {"under a top bar the strip lies below the bar", &kUnderTopBar, panelAt(100, 40), std::nullopt,
         Point{100, 35 - kHeight}},
        {"under a top bar the panel shows below it", &kUnderTopBar, panelAt(100, 35 - kHeight), Point{100, 32},
         std::nullopt},
        {"a panel dragged onto the top bar hides below it", &kUnderTopBar, panelAt(100, 0), Point{100, 32},
         Point{100, 35 - kHeight}},
        {"primary right: hides at its own right edge", &kPrimaryRight, panelAt(1652, 300), std::nullopt,
         Point{2300, 300}},
        {"primary right: shows flush with its right edge", &kPrimaryRight, panelAt(2300, 300), Point{1652, 300},
         std::nullopt},
        {"primary left: no right edge between the monitors", &kPrimaryLeft, panelAt(372, 300), std::nullopt,
         std::nullopt},
        {"primary left: a panel on the right monitor stays", &kPrimaryLeft, panelAt(1640, 300), std::nullopt,
         std::nullopt},
        {"primary left: the right monitor's top still docks", &kPrimaryLeft, panelAt(1500, 10), std::nullopt,
         Point{1500, 3 - kHeight}},
        {"a monitor above: its bottom is no edge", &kMonitorAbove, panelAt(100, 0), std::nullopt, std::nullopt},
        {"primary right: the left monitor's top still docks", &kPrimaryRight, panelAt(100, 3 - kHeight), Point{100, 0},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tick tick = tickAt(*c.layout, c.panel);
        EXPECT_EQ(tick.reveal, c.reveal);
        EXPECT_EQ(tick.hide, c.hide);
    }
}

}  // namespace
}  // namespace tolvane::docking
