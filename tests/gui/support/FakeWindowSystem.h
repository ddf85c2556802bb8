/*
 * Implements windowsystem::WindowSystem for tests by appending one text line per call to calls,
 * such as "movePanel 10,20", which a test compares with the sequence it expects. Calls with a
 * visible effect also carry it out on the real widgets: movePanel moves the panel, popupMenu pops
 * the menu up, and topLevelAt and panelPosition read real geometry. name and pointerTraits log
 * nothing. The cursor, screenWidth and traits fields decide what cursorPos, screenLayout and
 * pointerTraits return; cursorPos returns an empty optional unless a test sets a cursor.
 */
#pragma once

#include "windowsystem/WindowSystem.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace tolvane::testing {

// Records every call the windows make on the window system (but the traits,
// which a test sets) and answers as a test sets it; the panel moves as on a window system that does what it is
// asked, on the offscreen platform.
class FakeWindowSystem : public windowsystem::WindowSystem {
public:
    QStringList calls;
    std::optional<QPoint> cursor;
    int screenWidth = 1024;
    windowsystem::PointerTraits traits;

    QString name() const override { return QStringLiteral("fake"); }

    void preparePanel(QWidget* panel) override { calls << QStringLiteral("preparePanel %1").arg(panel->objectName()); }

    void movePanel(QWidget* panel, QPoint position) override
    {
        calls << QStringLiteral("movePanel %1,%2").arg(position.x()).arg(position.y());
        panel->move(position);
    }

    QPoint panelPosition(const QWidget* panel) override
    {
        calls << QStringLiteral("panelPosition");
        const QWindow* window = panel->windowHandle();
        // Prefers the native window's frame geometry, which exists once the panel has a window
        // handle; until then it uses the widget's own frame geometry.
        return window != nullptr ? window->frameGeometry().topLeft() : panel->frameGeometry().topLeft();
    }

    void activateOnPress(QWidget* window, unsigned long) override
    {
        calls << QStringLiteral("activateOnPress %1").arg(window->objectName());
    }

    void takeKeyboard(QWidget* panel, const windowsystem::KeyboardRequest& request) override
    {
        calls << QStringLiteral("takeKeyboard %1 %2 %3")
                     .arg(panel->objectName(), request.startupId, request.activationToken);
    }

    void giveBackKeyboard(QWidget* panel, windowsystem::KeyboardReturn why) override
    {
        // The reason names are picked by the enum's numeric value: 0 ToPrevious, 1 ToLaunched, 2
        // Taken.
        static const char* const reasons[] = {"ToPrevious", "ToLaunched", "Taken"};
        calls << QStringLiteral("giveBackKeyboard %1 %2").arg(panel->objectName(), reasons[static_cast<int>(why)]);
    }

    std::optional<QPoint> cursorPos() override
    {
        calls << QStringLiteral("cursorPos");
        return cursor;
    }

    windowsystem::PointerTraits pointerTraits() const override { return traits; }

    QWidget* topLevelAt(QPoint point) override
    {
        calls << QStringLiteral("topLevelAt %1,%2").arg(point.x()).arg(point.y());
        QWidget* widget = QApplication::widgetAt(point);
        // Looks the point up through QApplication and reports the top-level window of the widget
        // found there, or null where no widget is.
        return widget != nullptr ? widget->window() : nullptr;
    }

    void popupMenu(QMenu* menu, QWidget*, QPoint at) override
    {
        calls << QStringLiteral("popupMenu %1 %2,%3").arg(menu->objectName()).arg(at.x()).arg(at.y());
        menu->popup(at);
    }

    QString beginLaunch(const shell::LaunchDescription& program) override
    {
        calls << QStringLiteral("beginLaunch %1").arg(program.name);
        // Every launch gets an empty id.
        return {};
    }

    void launchFailed(const QString& id) override { calls << QStringLiteral("launchFailed %1").arg(id); }

    docking::ScreenLayout screenLayout() override
    {
        calls << QStringLiteral("screenLayout");
        // A 1024x768 screen by default; the same rectangle fills the first two members of the
        // layout, and the third is left empty.
        const docking::Rect screen{0, 0, screenWidth, 768};
        return {screen, screen, {}};
    }
};

}  // namespace tolvane::testing
