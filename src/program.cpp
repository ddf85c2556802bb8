#include "shell/LinuxPlatform.h"
#include "shell/Paths.h"
#include "shell/TempDirectory.h"
#include "ui/u_main.h"

#include <QApplication>

namespace {

// Window positions are the heart of edge docking and Wayland gives none, so
// a Wayland session runs the panel through XWayland unless the user chose a
// platform.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char* argv[])
{
    preferX11();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));

    tolvane::shell::LinuxPlatform platform;
    tolvane::ui::Tfrm_panel panel(platform, {tolvane::shell::programPath(), tolvane::shell::programDirectory(),
                                             QStringLiteral(TOLVANE_FEED_URL), &tolvane::shell::tempDirectory});
    panel.show();
    panel.createStartupDialogs();
    return QApplication::exec();
}
