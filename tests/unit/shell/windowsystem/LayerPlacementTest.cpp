#include "shell/wayland/LayerPlacement.h"
#include "docking/Docking.h"

#include <gtest/gtest.h>

namespace {

using tolvane::docking::Rect;
using namespace tolvane::shell::wayland;

constexpr int kWidth = 654;
constexpr int kHeight = 145;
constexpr Rect kOutput{0, 0, 1024, 768};
// An output right of another, not at the desktop's origin.
constexpr Rect kRightOutput{1024, 0, 1280, 1024};

struct Case {
    const char* name;
    Rect output;
    Rect panel;
    LayerPlacement expected;
};

class PlacementFor : public testing::TestWithParam<Case> {};

TEST_P(PlacementFor, AnchorsAtTheEdgeThePanelReachesBeyond)
{
    const Case& c = GetParam();
    EXPECT_EQ(placementFor(c.panel, c.output), c.expected);
}

constexpr int kHiddenTop = tolvane::docking::kTopStrip - kHeight;
constexpr int kHiddenRight = 1024 - tolvane::docking::kRightStrip;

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

}  // namespace
