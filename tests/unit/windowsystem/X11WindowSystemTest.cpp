/*
 * Drives X11WindowSystem against a real X server under Qt's xcb platform and checks its effects
 * from the server's side. XProperties opens its own xcb connection to read window type, state
 * atoms and geometry back. The fixture creates one QApplication for the whole suite before any
 * widget is made. The tests cover marking the panel as a dock with its states, positions kept in
 * device-independent pixels at any scale, and the cursor, pointer traits and screen layout.
 */
#include "windowsystem/x11/X11WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::windowsystem {
namespace {

// Reads the window's properties back from the X server through a connection
// of its own, so that nothing cached on the Qt side can answer.
class XProperties {
public:
    XProperties() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XProperties() { xcb_disconnect(connection_); }
    XProperties(const XProperties&) = delete;
    XProperties& operator=(const XProperties&) = delete;

    // Returns the names of the atoms in an ATOM-typed property, or an empty list when the property
    // is missing or not 32-bit; the request asks for at most 64 32-bit units, so only the first 64
    // atoms are read.
    std::vector<std::string> atomNames(xcb_window_t window, const std::string& property)
    {
        const auto reply = take(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, false, window, atom(property), XCB_ATOM_ATOM, 0, 64), nullptr));
        std::vector<std::string> names;
        if (!reply || reply->format != 32)
            return names;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length comes in bytes, so dividing by four gives the atom count for format 32.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            names.push_back(name(atoms[i]));
        return names;
    }

    // Returns the window's position as the server holds it, in device pixels relative to its
    // parent, or (0, 0) when the request fails.
    QPoint frameCorner(xcb_window_t window)
    {
        const auto geometry = take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        return geometry ? QPoint(geometry->x, geometry->y) : QPoint();
    }

private:
    // xcb replies are malloc'd and belong to the caller, so each is wrapped to be released with
    // std::free.
    template <typename Reply>
    static std::unique_ptr<Reply, decltype(&std::free)> take(Reply* reply)
    {
        return {reply, &std::free};
    }

    // Interns with only_if_exists set, so a name the server has never seen yields XCB_ATOM_NONE
    // rather than a new atom.
    xcb_atom_t atom(const std::string& name)
    {
        const auto reply = take(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, true, name.size(), name.c_str()), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::string name(xcb_atom_t atom)
    {
        const auto reply = take(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (!reply)
            return {};
        return {xcb_get_atom_name_name(reply.get()), static_cast<size_t>(xcb_get_atom_name_name_length(reply.get()))};
    }

    xcb_connection_t* connection_;
};

// Needs an X server: CTest runs it under xvfb-run with QT_QPA_PLATFORM=xcb,
// once at scale 1 and once with QT_SCALE_FACTOR=2.
class X11WindowSystemTest : public ::testing::Test {
protected:
    // One QApplication serves every test; argc and argv are static because QApplication keeps
    // referring to them for its whole life.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char program[] = "x11_window_system_test";
        static char* argv[] = {program, nullptr};
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }

    static QApplication* application;
};

QApplication* X11WindowSystemTest::application = nullptr;

TEST_F(X11WindowSystemTest, MarksThePanelAsAnAboveDockHiddenFromTaskbarAndPager)
{
    // Every check below reads X properties, so a run on another platform stops here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    X11WindowSystem windowSystem;
    EXPECT_EQ(windowSystem.name(), QStringLiteral("x11"));

    QWidget panel;
    panel.resize(652, 123);
    windowSystem.preparePanel(&panel);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The X window id that XProperties queries, taken from the panel Qt created.
    const auto window = static_cast<xcb_window_t>(panel.winId());

    const std::vector<std::string> dockType = {"_NET_WM_WINDOW_TYPE_DOCK"};
    XProperties x;
    EXPECT_EQ(x.atomNames(window, "_NET_WM_WINDOW_TYPE"), dockType);

    // Qt writes its own states when it maps the window: ours must survive.
    windowSystem.movePanel(&panel, {0, -100});
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(x.atomNames(window, "_NET_WM_WINDOW_TYPE"), dockType);
    const std::vector<std::string> states = x.atomNames(window, "_NET_WM_STATE");
    // Only presence is checked, since Qt may add states of its own to the list.
    for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_SKIP_TASKBAR"})
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;

    // A second preparePanel on the same widget is refused with std::logic_error.
    EXPECT_THROW(windowSystem.preparePanel(&panel), std::logic_error);
}

// Positions go in and come out in device-independent pixels, while the X
// server keeps device pixels: a position saved at one scale means the same
// place when read back.
TEST_F(X11WindowSystemTest, PanelPositionIsInDeviceIndependentPixels)
{
    X11WindowSystem windowSystem;
    QWidget panel;
    panel.resize(200, 100);
    windowSystem.preparePanel(&panel);
    windowSystem.movePanel(&panel, {100, 200});
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    const qreal scale = panel.devicePixelRatioF();
    XProperties x;
    const auto window = static_cast<xcb_window_t>(panel.winId());
    // At QT_SCALE_FACTOR=2 the server holds (200, 400) while panelPosition still reports (100,
    // 200); at scale 1 both are (100, 200).
    EXPECT_EQ(x.frameCorner(window), (QPointF(100, 200) * scale).toPoint());
    EXPECT_EQ(windowSystem.panelPosition(&panel), QPoint(100, 200));

    // A negative coordinate must be kept and scaled the same way; at scale 2 the server should
    // reach (-60, 14), and the compare retries because the move reaches the server later.
    windowSystem.movePanel(&panel, {-30, 7});
    QTRY_COMPARE_WITH_TIMEOUT(x.frameCorner(window), (QPointF(-30, 7) * scale).toPoint(), 2000);
    EXPECT_EQ(windowSystem.panelPosition(&panel), QPoint(-30, 7));
}

TEST_F(X11WindowSystemTest, ReadsTheCursorAndTheScreensAsOnePlainX11Session)
{
    X11WindowSystem windowSystem;
    // The pointer is warped through Qt and read back through the window system, retried for up to
    // two seconds while the warp reaches the server.
    QCursor::setPos(123, 45);
    QTRY_COMPARE_WITH_TIMEOUT(windowSystem.cursorPos(), std::optional<QPoint>(QPoint(123, 45)), 2000);
    const windowsystem::PointerTraits traits = windowSystem.pointerTraits();
    EXPECT_TRUE(traits.cursorAlwaysCurrent);
    EXPECT_FALSE(traits.enterNeedsMotion);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Under xvfb there is one screen, so the layout's primary width matches Qt's primary screen
    // and no others are listed.
    EXPECT_EQ(windowSystem.screenLayout().primary.width, screen.width());
    EXPECT_TRUE(windowSystem.screenLayout().others.empty());
}

}  // namespace
}  // namespace tolvane::windowsystem
