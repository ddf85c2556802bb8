/*
 * Checks on a real X server that prepareDockWindow marks a widget's window as a dock, and that a
 * second call on the same widget throws std::logic_error. XProperties reads properties straight
 * from the server over a separate xcb connection, turning atoms to names and back. The test reads
 * the window type once right after the native window exists, and again after the window is shown,
 * when Qt has written its own state. It then compares the type and the sorted state list.
 */
#include "shell/DockWindow.h"

#include <QApplication>
#include <QGuiApplication>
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

namespace tolvane::shell {
namespace {

// Reads the window's properties back from the X server through a connection
// of its own, so that nothing cached on the Qt side can answer.
class XProperties {
public:
    // A null display name makes xcb use $DISPLAY.
    XProperties() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XProperties() { xcb_disconnect(connection_); }
    XProperties(const XProperties&) = delete;
    XProperties& operator=(const XProperties&) = delete;

    // Asks for up to 64 four-byte units of type ATOM. An absent property comes back with format 0,
    // so it yields an empty list, as does a failed request.
    std::vector<std::string> atomNames(xcb_window_t window, const std::string& property)
    {
        const auto reply = take(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, false, window, atom(property), XCB_ATOM_ATOM, 0, 64), nullptr));
        std::vector<std::string> names;
        if (!reply || reply->format != 32)
            return names;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, and each atom takes four of them.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            names.push_back(name(atoms[i]));
        return names;
    }

private:
    // xcb replies are malloc'd, so they are released with free. A null reply stays null.
    template <typename Reply>
    static std::unique_ptr<Reply, decltype(&std::free)> take(Reply* reply)
    {
        return {reply, &std::free};
    }

    // only_if_exists is true, so an unknown name yields XCB_ATOM_NONE instead of creating a new
    // atom on the server.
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
        // Atom names from xcb are not null-terminated, so the string is built from an explicit
        // length.
        return {xcb_get_atom_name_name(reply.get()), static_cast<size_t>(xcb_get_atom_name_name_length(reply.get()))};
    }

    xcb_connection_t* connection_;
};

// Needs an X server: CTest runs it under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST(DockWindow, MarksThePanelAsAnAboveDockHiddenFromTaskbarAndPager)
{
    int argc = 1;
    char program[] = "dock_window_test";
    char* argv[] = {program, nullptr};
    // QApplication keeps references to argc and argv, so both must outlive it. They are local
    // copies with a writable program name.
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    QWidget panel;
    panel.resize(652, 123);
    // Applied before the window is mapped. winId() below creates the native window, and the dock
    // type must already be on the server at that point.
    prepareDockWindow(&panel);
    const auto window = static_cast<xcb_window_t>(panel.winId());

    const std::vector<std::string> dockType = {"_NET_WM_WINDOW_TYPE_DOCK"};
    XProperties x;
    EXPECT_EQ(x.atomNames(window, "_NET_WM_WINDOW_TYPE"), dockType);

    // Qt writes its own states when it maps the window: ours must survive.
    panel.move(0, -100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(x.atomNames(window, "_NET_WM_WINDOW_TYPE"), dockType);
    std::vector<std::string> states = x.atomNames(window, "_NET_WM_STATE");
    // The order of the state atoms is not fixed, so both sides are compared sorted.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<std::string>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_PAGER",
                                                "_NET_WM_STATE_SKIP_TASKBAR"}));

    EXPECT_THROW(prepareDockWindow(&panel), std::logic_error);
}

}  // namespace
}  // namespace tolvane::shell
