/*
 * Converts Qt screen geometry to docking rectangles, keeping the main screen apart from the others
 * that Qt lists.
 */
#include "windowsystem/ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvane::windowsystem {

docking::Rect toRect(const QRect& rect)
{
    // Width and height, not QRect's inclusive right and bottom: a 1920-wide screen at 0 gives
    // width 1920, not 1919.
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

docking::ScreenLayout screenLayoutAround(const QScreen* main, bool usableAreaKnown)
{
    if (main == nullptr)
        return {};
    docking::ScreenLayout layout{
        toRect(main->geometry()), toRect(usableAreaKnown ? main->availableGeometry() : main->geometry()), {}};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != main)
            layout.others.push_back(toRect(screen->geometry()));
    }
    return layout;
}

}  // namespace tolvane::windowsystem
