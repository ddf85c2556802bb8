/*
 * Drives DockingMachine, which moves a panel to hide at the top or right screen edge and back when
 * the pointer reaches it, and pointerPoint, which picks the pointer position from window-system
 * evidence. Panel stands in for the window system: each reveal or hide tick passes the current
 * geometry, pointer and hold state to the machine and applies any returned move. That way the next
 * tick starts where the panel really is. The machine carries a hide-step flag between ticks: a
 * reveal tick on a docked panel sets it with the pointer away and clears it with the pointer on
 * the panel, and hide ticks move the panel only while it is set.
 */
#include "docking/DockingMachine.h"
#include "docking/PointerEvidence.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::docking {
namespace {

// With a 1024-wide screen these give the positions expected below. Shown at right is 1024 - 652 =
// 372. Hidden at right is 1020, leaving 4 columns. Hidden at top is -120, leaving 3 of the 123
// rows.
constexpr int kWidth = 652;
constexpr int kHeight = 123;
const Rect kScreenRect{0, 0, 1024, 768};
const ScreenLayout kScreen{kScreenRect, kScreenRect, {}};

// A panel whose window system applies every move the machine returns.
class Panel {
public:
    Panel(int left, int top) : geometry_{left, top, kWidth, kHeight} {}

    TickResult revealTick(bool pointerOver, bool held = false)
    {
        return apply(machine.revealTick(input(pointerOver, held)));
    }
    TickResult hideTick(bool pointerOver = false, bool held = false)
    {
        return apply(machine.hideTick(input(pointerOver, held)));
    }
    void dragTo(int left, int top) { geometry_ = {left, top, kWidth, kHeight}; }
    Point position() const { return {geometry_.left, geometry_.top}; }

    DockingMachine machine;
    bool keyboardInUse = false;

private:
    DockingInput input(bool pointerOver, bool held) const
    {
        return {kScreen, geometry_, pointerOver, held, keyboardInUse};
    }
    TickResult apply(const TickResult& result)
    {
        // Applying the move is what lets later ticks see the panel in its new place.
        if (result.moveTo)
            dragTo(result.moveTo->x, result.moveTo->y);
        return result;
    }

    PanelGeometry geometry_;
};

TEST(DockingMachine, FirstStartHidesAtTheTopAndComesBack)
{
    Panel p(0, 0);
    p.revealTick(false);
    // The reveal tick with the pointer away sets the flag at the top, so this hide tick moves the
    // panel to -120, and a second hide leaves it there.
    p.hideTick();
    EXPECT_EQ(p.position(), (Point{0, -120}));
    p.hideTick();
    EXPECT_EQ(p.position(), (Point{0, -120}));

    p.revealTick(true);
    EXPECT_EQ(p.position(), (Point{0, 0}));
    EXPECT_FALSE(p.machine.hideStepEnabled());
    // With the pointer over it, a hide tick leaves the panel shown.
    p.hideTick(true);
    EXPECT_EQ(p.position(), (Point{0, 0}));
}

TEST(DockingMachine, PointerLeavesThenRevealEnablesThenHideStepHides)
{
    Panel p(400, 10);
    p.revealTick(true);
    // At 400, 10 the panel is past the right edge but more than 3 rows below the top. The reveal
    // therefore docks it at the right, pulling it back to 372, and clears the flag.
    EXPECT_EQ(p.position(), (Point{372, 10}));
    EXPECT_FALSE(p.machine.hideStepEnabled());

    p.hideTick();
    // The flag is off, so the hide tick does not move the panel.
    EXPECT_EQ(p.position(), (Point{372, 10}));
    p.revealTick(false);
    EXPECT_TRUE(p.machine.hideStepEnabled());
    EXPECT_EQ(p.position(), (Point{372, 10}));
    p.hideTick();
    // Top 10 is within 20 of the top and the top edge wins over the right, so the panel hides
    // upward.
    EXPECT_EQ(p.position(), (Point{372, -120}));

    // From then on it is docked at the top.
    p.revealTick(true);
    EXPECT_EQ(p.position(), (Point{372, 0}));
}

TEST(DockingMachine, UndockingKeepsTheFlag)
{
    Panel shown(372, 300);
    shown.revealTick(true);
    // At 360, 15 the panel is neither at the top nor at the right, so the reveal tick leaves the
    // flag off and the hide tick does nothing.
    shown.dragTo(360, 15);
    shown.revealTick(false);
    shown.hideTick();
    EXPECT_FALSE(shown.machine.hideStepEnabled());
    EXPECT_EQ(shown.position(), (Point{360, 15}));

    Panel fresh(100, 300);
    fresh.revealTick(false);
    // A fresh machine starts with the flag on, and a reveal on an undocked panel keeps it. A later
    // drag to within 20 of the right edge therefore hides the panel at 1020.
    EXPECT_TRUE(fresh.machine.hideStepEnabled());
    fresh.dragTo(360, 300);
    fresh.hideTick();
    EXPECT_EQ(fresh.position(), (Point{1020, 300}));
}

TEST(DockingMachine, HeldPanelIsNeitherMovedNorRested)
{
    Panel p(100, 2);
    // While the panel is held, neither tick may move it or report it settled, wherever it is.
    for (const TickResult& tick : {p.revealTick(false, true), p.hideTick(false, true)}) {
        EXPECT_FALSE(tick.moveTo);
        EXPECT_FALSE(tick.settled);
    }
    EXPECT_EQ(p.position(), (Point{100, 2}));
    // Released near the top with the pointer gone: the next ticks hide it.
    p.revealTick(false);
    p.hideTick();
    EXPECT_EQ(p.position(), (Point{100, -120}));
}

TEST(DockingMachine, ComeForwardRevealsAsThePointerWould)
{
    Panel p(1020, 300);
    // comeForward needs no pointer over the panel: it shows a right-hidden panel at 372 and clears
    // the flag, as a reveal with the pointer would.
    const TickResult tick = p.machine.comeForward({kScreen, {1020, 300, kWidth, kHeight}, false, false});
    EXPECT_EQ(tick.moveTo, (Point{372, 300}));
    EXPECT_FALSE(p.machine.hideStepEnabled());
}

TEST(DockingMachine, APanelWorkedFromTheKeyboardStaysOutUntilLetGo)
{
    Panel p(100, -120);
    p.keyboardInUse = true;
    // Keyboard use brings the panel out from its top hiding place even with the pointer away.
    p.revealTick(false);
    EXPECT_EQ(p.position(), (Point{100, 0}));
    for (int tick = 0; tick < 3; ++tick) {
        // While the keyboard is in use no tick reports settled, and the panel stays shown.
        EXPECT_FALSE(p.hideTick().settled);
        EXPECT_FALSE(p.revealTick(false).settled);
    }
    EXPECT_EQ(p.position(), (Point{100, 0}));

    p.keyboardInUse = false;
    p.revealTick(false);
    p.hideTick();
    EXPECT_EQ(p.position(), (Point{100, -120}));
}

struct SettledCase {
    const char* name;
    int left;
    int top;
    bool pointerOver;
    bool revealFirst;  // a reveal tick with the pointer elsewhere went before
    bool settled;
};

// A tick is settled only when neither timer has anything left to do; any move still pending or
// flag still to change keeps it unsettled.
TEST(DockingMachine, SettledTable)
{
    const SettledCase cases[] = {
        {"hidden at the top, pointer away", 100, -120, false, true, true},
        {"hidden at the right, pointer away", 1020, 300, false, true, true},
        {"free on the screen, pointer away", 100, 300, false, true, true},
        {"pointer over the panel", 100, -120, true, true, false},
        {"shown at the top: the hide step still moves it", 100, 0, false, true, false},
        {"near the right: the hide step still moves it", 360, 300, false, true, false},
        {"flag off at the top: the reveal check still turns it on", 100, -120, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.left, c.top);
        // For the last row, a reveal with the pointer on the panel clears the flag first. The
        // panel is then put back, and a hide tick is what the row checks.
        if (!c.revealFirst)
            p.revealTick(true);
        p.dragTo(c.left, c.top);
        const TickResult tick = c.revealFirst ? p.revealTick(c.pointerOver) : p.hideTick(c.pointerOver);
        EXPECT_EQ(tick.settled, c.settled);
    }
}

TEST(DockingMachine, HidingMoveLeavesItSettled)
{
    Panel p(100, 0);
    p.revealTick(false);
    // A hide that reaches the hidden place leaves nothing to do, so it already counts as settled.
    EXPECT_TRUE(p.hideTick().settled);
    EXPECT_EQ(p.position(), (Point{100, -120}));
}

struct EvidenceCase {
    const char* name;
    PointerEvidence evidence;
    std::optional<Point> point;
};

TEST(PointerEvidence, WhichPointDecidesTable)
{
    const Point cursor{10, 1};
    const Point drag{500, 2};
    // The case names give the platform. On X11 the reading is used as it stands. On XWayland it is
    // used only while the pointer is over one of the program's windows, a dialog or menu is open,
    // or the reading has been seen moving. A drag point over the strip wins on both.
    const EvidenceCase cases[] = {
        {"X11: the reading, wherever the pointer is", {std::nullopt, false, false, true, cursor}, cursor},
        {"X11: no reading", {std::nullopt, false, false, true, std::nullopt}, std::nullopt},
        {"XWayland: away from the program's windows", {std::nullopt, false, false, false, cursor}, std::nullopt},
        {"XWayland: over one of them", {std::nullopt, true, false, false, cursor}, cursor},
        {"XWayland: a dialog or the context menu open", {std::nullopt, false, true, false, cursor}, cursor},
        {"a drag over the strip, reading stale", {drag, false, false, false, cursor}, drag},
        {"a drag over the strip on X11", {drag, false, false, true, cursor}, drag},
        {"XWayland without crossings: a reading seen moving",
         {std::nullopt, false, false, false, cursor, true},
         cursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerPoint(c.evidence), c.point);
    }
}

}  // namespace
}  // namespace tolvane::docking
