/*
 * Checks which behaviours compositorTraits assigns to a compositor, given its program name and an
 * optional version. sway splits at 1.9, kwin_wayland gets its traits at any version, and every
 * other name gets the all-false default.
 */
#include "windowsystem/wayland/CompositorTraits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane::windowsystem::wayland {
namespace {

struct Case {
    std::string name;
    std::optional<CompositorVersion> version;
    CompositorTraits expected;
};

// No special behaviour: every flag left false, so only the protocols themselves are relied on.
constexpr CompositorTraits kProtocols{};
constexpr CompositorTraits kSway17{.grabCoordinatesFromPressPlace = true, .onDemandKeyboardKeptForGood = true};
constexpr CompositorTraits kSway19{.grabCoordinatesFromPressPlace = true, .onDemandKeyboardGivenOnMap = true};
constexpr CompositorTraits kKWin{.activatedWhenOnDemand = true, .keyboardKeptUntilSurfaceGoes = true};

TEST(CompositorTraitsTest, EachCompositorAndVersionHasItsTraits)
{
    const Case cases[] = {
        {"sway", CompositorVersion{1, 7, 0}, kSway17},
        {"sway", CompositorVersion{1, 8, 1}, kSway17},
        {"sway", CompositorVersion{1, 9, 0}, kSway19},
        {"sway", CompositorVersion{1, 12, 0}, kSway19},
        // A sway whose version cannot be read is taken for the oldest.
        {"sway", std::nullopt, kSway17},
        {"kwin_wayland", std::nullopt, kKWin},
        {"kwin_wayland", CompositorVersion{6, 3, 0}, kKWin},
        {"labwc", std::nullopt, kProtocols},
        // Named by another program's name, sway's ways are not assumed.
        {"swaybg", CompositorVersion{1, 7, 0}, kProtocols},
        {"", std::nullopt, kProtocols},
    };
    for (const Case& test : cases) {
        // The label shows major.minor only, so 1.8.1 is traced as sway 1.8.
        SCOPED_TRACE(test.name
                     + (test.version
                            ? " " + std::to_string(test.version->major) + "." + std::to_string(test.version->minor)
                            : std::string(" of unknown version")));
        EXPECT_EQ(compositorTraits({test.name, test.version}), test.expected);
    }
}

}  // namespace
}  // namespace tolvane::windowsystem::wayland
