/*
 * Checks that windowManagerTraits turns on both docksAboveByType and idForEveryLaunch for Mutter,
 * whether it reports itself as GNOME Shell, as Mutter or under a translated name, and for no other
 * window manager or empty identity.
 */
#include "windowsystem/x11/WindowManagerTraits.h"

#include <gtest/gtest.h>

namespace tolvane::windowsystem {
namespace {

TEST(WindowManagerTraitsTest, MutterIsKnownWhateverItIsCalled)
{
    // Each case pairs an identity, its name and its key bindings, with whether it must count as
    // Mutter.
    const struct {
        WindowManagerIdentity windowManager;
        bool mutter;
    } cases[] = {
        {{"GNOME Shell", "Mutter,GNOME Shell"}, true},
        {{"Mutter", "Mutter"}, true},
        // GNOME Shell's name is translated; its key bindings are not.
        {{"GNOME 命令解释器", "Mutter,GNOME Shell"}, true},
        {{"Openbox", ""}, false},
        {{"Xfwm4", ""}, false},
        {{"KWin", ""}, false},
        // Only the whole name counts.
        {{"Mutterlike", "Mutterlike"}, false},
        {{"", ""}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.windowManager.name + " / " + test.windowManager.keybindings);
        const WindowManagerTraits traits = windowManagerTraits(test.windowManager);
        // Both traits follow the same Mutter decision, so a case that flips only one of them
        // points at the mapping from identity to traits, not at recognising the window manager.
        EXPECT_EQ(traits.docksAboveByType, test.mutter);
        EXPECT_EQ(traits.idForEveryLaunch, test.mutter);
    }
}

}  // namespace
}  // namespace tolvane::windowsystem
