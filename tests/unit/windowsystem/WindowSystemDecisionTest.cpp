/*
 * Tests decideWindowSystem, which chooses X11 or Wayland from a TOLVANE_PLATFORM request, Qt's
 * platform, whether the session is Wayland, and a callback that asks the compositor about layer
 * shell. Each Case supplies those inputs and states the expected kind and session name, whether
 * the compositor had to be asked, and which variable the reason must credit. A separate test
 * covers an unknown request outside a Wayland session.
 */
#include "windowsystem/choice/WindowSystemDecision.h"

#include <gtest/gtest.h>

namespace {

using tolvane::windowsystem::decideWindowSystem;
using tolvane::windowsystem::WindowSystemKind;

struct Case {
    const char* name;
    const char* requested;
    const char* qtPlatform;
    bool waylandSession;
    bool offersLayerShell;
    WindowSystemKind kind;
    const char* sessionName;
    // Whether the callback must have run: a request that settles the choice leaves the compositor
    // unasked.
    bool asksCompositor;
    // What the reason must name: the variable that decided, if one did.
    const char* credited;
};

class DecideWindowSystem : public testing::TestWithParam<Case> {};

TEST_P(DecideWindowSystem, FollowsTheRequestElseTheCompositor)
{
    const Case& c = GetParam();
    // The callback records that it ran, so the test can tell whether the decision consulted the
    // compositor.
    bool asked = false;
    const auto decision =
        decideWindowSystem(QString::fromLatin1(c.requested), QString::fromLatin1(c.qtPlatform), c.waylandSession, [&] {
            asked = true;
            return c.offersLayerShell;
        });
    EXPECT_EQ(decision.kind, c.kind);
    EXPECT_EQ(decision.name, QLatin1String(c.sessionName));
    EXPECT_EQ(asked, c.asksCompositor);
    EXPECT_FALSE(decision.reason.isEmpty());
    EXPECT_TRUE(decision.reason.contains(QLatin1String(c.credited))) << decision.reason.toStdString();
    // An empty credited string is contained in every reason, so for cases decided by the session
    // alone this also checks that no variable is named; "PLATFORM=" matches both TOLVANE_PLATFORM=
    // and QT_QPA_PLATFORM=.
    if (c.credited[0] == '\0') {
        EXPECT_FALSE(decision.reason.contains(QLatin1String("PLATFORM="))) << decision.reason.toStdString();
    }
}

// The lambda makes each Case's name its test name. QtAskedForWaylandLeftToTheSession expects
// QT_QPA_PLATFORM=wayland to be ignored, so with no layer shell it ends on xwayland and credits no
// variable; UnknownRequestLeftToTheSession still names mir although the session decided.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DecideWindowSystem,
    testing::Values(Case{"X11Session", "", "", false, false, WindowSystemKind::X11, "x11", false, ""},
                    Case{"WaylandWithLayerShell", "", "", true, true, WindowSystemKind::Wayland, "wayland", true, ""},
                    Case{"WaylandWithoutLayerShell", "", "", true, false, WindowSystemKind::X11, "xwayland", true, ""},
                    Case{"AskedForX11UnderLayerShell", "x11", "", true, true, WindowSystemKind::X11, "xwayland", false,
                         "TOLVANE_PLATFORM=x11"},
                    Case{"AskedForWaylandWithoutLayerShell", "wayland", "", true, false, WindowSystemKind::Wayland,
                         "wayland", false, "TOLVANE_PLATFORM=wayland"},
                    Case{"QtAskedForXcbUnderLayerShell", "", "xcb", true, true, WindowSystemKind::X11, "xwayland",
                         false, "QT_QPA_PLATFORM=xcb"},
                    Case{"AskedForWaylandOverQtXcb", "wayland", "xcb", true, true, WindowSystemKind::Wayland, "wayland",
                         false, "TOLVANE_PLATFORM=wayland"},
                    Case{"QtAskedForWaylandLeftToTheSession", "", "wayland", true, false, WindowSystemKind::X11,
                         "xwayland", true, ""},
                    Case{"UnknownRequestLeftToTheSession", "mir", "", true, true, WindowSystemKind::Wayland, "wayland",
                         true, "TOLVANE_PLATFORM=mir"}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// Outside a Wayland session too, an unrecognised request still appears in the reason.
TEST(DecideWindowSystem, AnUnknownRequestIsNamedInTheReason)
{
    const auto decision = decideWindowSystem(QStringLiteral("mir"), QString(), false, [] { return false; });
    EXPECT_TRUE(decision.reason.contains(QLatin1String("TOLVANE_PLATFORM=mir")));
}

}  // namespace
