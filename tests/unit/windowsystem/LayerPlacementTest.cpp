/*
 * Checks three placement helpers for a panel on Wayland outputs. placementFor turns a panel
 * rectangle into anchors and margins measured from its output's own corner. outputFor picks the
 * index of the output holding most of the panel, else the nearest, and -1 when there are none.
 * positionOnto moves a panel from one output to another, keeping its offset from the corner but
 * pulling it wholly onto the target.
 */
#include "windowsystem/wayland/LayerPlacement.h"
#include "docking/Docking.h"

#include <gtest/gtest.h>

namespace {

using tolvane::docking::Rect;
using namespace tolvane::windowsystem::wayland;

constexpr int kWidth = 654;
constexpr int kHeight = 145;
constexpr Rect kOutput{0, 0, 1024, 768};
// An output right of another, not at the desktop's origin.
constexpr Rect kRightOutput{1024, 0, 1280, 1024};

struct Case {
    const char* name;
    Rect output;
    Rect panel;
    // Listed as anchors, then margins top, right, bottom, left: StandingFree at (100, 200) gets
    // top 200 and left 100.
    LayerPlacement expected;
};

class PlacementFor : public testing::TestWithParam<Case> {};

TEST_P(PlacementFor, AnchorsAtTheEdgeThePanelReachesBeyond)
{
    const Case& c = GetParam();
    EXPECT_EQ(placementFor(c.panel, c.output), c.expected);
}

// The panel's top lies kTopStrip rows above the bottom of a strip, so only that strip stays on the
// output. On kOutput, whose top is 0, the top margin equals this negative y.
constexpr int kHiddenTop = tolvane::docking::kTopStrip - kHeight;
// The right margin is 1024 minus (x + 654), that is kRightStrip - 654, which the cases write as 4
// - kWidth.
constexpr int kHiddenRight = 1024 - tolvane::docking::kRightStrip;

// The anchor turns to right or bottom only when the panel goes past that edge.
// TouchingTheRightEdge ends exactly at 1024 and stays anchored left, and PartlyOffTheLeft keeps a
// left anchor with margin -50. PartlyBelowTheBottom reaches 700 + 145 = 845 past 768, so it is
// anchored at the bottom with margin -77.
INSTANTIATE_TEST_SUITE_P(
    Positions, PlacementFor,
    testing::Values(
        Case{"StandingFree", kOutput, {100, 200, kWidth, kHeight}, {AnchorTop | AnchorLeft, 200, 0, 0, 100}},
        Case{"AtTheOrigin", kOutput, {0, 0, kWidth, kHeight}, {AnchorTop | AnchorLeft, 0, 0, 0, 0}},
        // Three rows stay on the output: the margin from the top is negative.
        Case{"HiddenAtTheTop",
             kOutput,
             {300, kHiddenTop, kWidth, kHeight},
             {AnchorTop | AnchorLeft, kHiddenTop, 0, 0, 300}},
        // Four columns stay on the output: anchored right, 650 columns beyond.
        Case{"HiddenAtTheRight",
             kOutput,
             {kHiddenRight, 100, kWidth, kHeight},
             {AnchorTop | AnchorRight, 100, 4 - kWidth, 0, 0}},
        // Shown at the right edge, touching it: still anchored left.
        Case{"TouchingTheRightEdge",
             kOutput,
             {1024 - kWidth, 100, kWidth, kHeight},
             {AnchorTop | AnchorLeft, 100, 0, 0, 1024 - kWidth}},
        Case{"PartlyOffTheLeft", kOutput, {-50, 10, kWidth, kHeight}, {AnchorTop | AnchorLeft, 10, 0, 0, -50}},
        Case{"PartlyBelowTheBottom",
             kOutput,
             {10, 700, kWidth, kHeight},
             {AnchorBottom | AnchorLeft, 0, 0, 768 - 700 - kHeight, 10}},
        Case{"HiddenAtTheTopAndRight",
             kOutput,
             {kHiddenRight, kHiddenTop, kWidth, kHeight},
             {AnchorTop | AnchorRight, kHiddenTop, 4 - kWidth, 0, 0}},
        // Margins count from the output's own corner, not the desktop's.
        Case{"OnAnOutputAwayFromTheOrigin",
             kRightOutput,
             {1124, 50, kWidth, kHeight},
             {AnchorTop | AnchorLeft, 50, 0, 0, 100}},
        Case{"HiddenAtTheRightOfAnOutputAwayFromTheOrigin",
             kRightOutput,
             {1024 + 1280 - 4, 50, kWidth, kHeight},
             {AnchorTop | AnchorRight, 50, 4 - kWidth, 0, 0}}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// Two outputs side by side, the second larger and lower, as a desktop of
// several monitors lays them out.
const std::vector<Rect> kSideBySide{kOutput, {1024, 100, 1280, 1024}};

struct OutputCase {
    const char* name;
    std::vector<Rect> outputs;
    Rect panel;
    // The index of the chosen output in outputs, or -1.
    int expected;
};

class OutputFor : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFor, IsTheOutputHoldingMostOfThePanelElseTheNearest)
{
    const OutputCase& c = GetParam();
    EXPECT_EQ(outputFor(c.outputs, c.panel), c.expected);
}

// Overlaps are compared by area. At x 700 the panel has 324 columns on the first output and 330 on
// the second, both by 145 rows, so the second wins. At x 697 across kOutput and kRightOutput both
// get 327 columns, and the tie goes to the lower index. HiddenAtTheTopOfTheSecond spans y -42 to
// 103 and meets the second output, whose top is at 100, in three rows.
INSTANTIATE_TEST_SUITE_P(
    Panels, OutputFor,
    testing::Values(OutputCase{"WhollyOnTheFirst", kSideBySide, {100, 200, kWidth, kHeight}, 0},
                    OutputCase{"WhollyOnTheSecond", kSideBySide, {1500, 400, kWidth, kHeight}, 1},
                    OutputCase{"MostlyOnTheSecond", kSideBySide, {700, 300, kWidth, kHeight}, 1},
                    OutputCase{"MostlyOnTheFirst", kSideBySide, {600, 300, kWidth, kHeight}, 0},
                    // Hidden at the top of the second: three rows on it.
                    OutputCase{"HiddenAtTheTopOfTheSecond", kSideBySide, {1200, 103 - kHeight, kWidth, kHeight}, 1},
                    // Above the second output's top, beside the first: on
                    // the first, which holds a corner of it.
                    OutputCase{"InTheNotchBesideTheFirst", kSideBySide, {1000, 0, kWidth, 90}, 0},
                    OutputCase{"OffEveryOutputNearestTheSecond", kSideBySide, {2400, 300, kWidth, kHeight}, 1},
                    OutputCase{"OffEveryOutputNearestTheFirst", kSideBySide, {-900, 300, kWidth, kHeight}, 0},
                    OutputCase{"EquallyOnBothIsOnTheFirst", {kOutput, kRightOutput}, {697, 0, kWidth, kHeight}, 0},
                    OutputCase{"NoOutputs", {}, {0, 0, kWidth, kHeight}, -1}),
    [](const testing::TestParamInfo<OutputCase>& param) { return param.param.name; });

struct OntoCase {
    const char* name;
    Rect panel;
    // The output the panel is on now; to is the one it moves onto, and expected is the new
    // top-left.
    Rect from;
    Rect to;
    tolvane::docking::Point expected;
};

class PositionOnto : public testing::TestWithParam<OntoCase> {};

TEST_P(PositionOnto, KeepsThePlaceOnTheOutputAndLiesWhollyOnIt)
{
    const OntoCase& c = GetParam();
    EXPECT_EQ(positionOnto(c.panel, c.from, c.to), c.expected);
}

// SamePlace keeps the offset (1124 - 1024, 150 - 100) = (100, 50). PulledInFromTheRight has offset
// 876, which would overhang, so it is clamped to 1024 - 654 = 370. PulledUpFromBelow is clamped to
// 768 - 145 = 623. A panel larger than the target lands at its top-left corner.
INSTANTIATE_TEST_SUITE_P(
    Panels, PositionOnto,
    testing::Values(
        OntoCase{"SamePlaceFromTheCorner", {1124, 150, kWidth, kHeight}, kSideBySide[1], kOutput, {100, 50}},
        OntoCase{"PulledInFromTheRight", {1900, 150, kWidth, kHeight}, kSideBySide[1], kOutput, {1024 - kWidth, 50}},
        OntoCase{"HiddenAtTheTopComesDown", {1124, 103 - kHeight, kWidth, kHeight}, kSideBySide[1], kOutput, {100, 0}},
        OntoCase{"PulledUpFromBelow", {1124, 1000, kWidth, kHeight}, kSideBySide[1], kOutput, {100, 768 - kHeight}},
        OntoCase{"OntoAnOutputAwayFromTheOrigin", {10, 20, kWidth, kHeight}, kOutput, kSideBySide[1], {1034, 120}},
        OntoCase{"LargerThanTheOutputAtItsCorner", {50, 50, 2000, 900}, kSideBySide[1], kOutput, {0, 0}}),
    [](const testing::TestParamInfo<OntoCase>& param) { return param.param.name; });

}  // namespace
