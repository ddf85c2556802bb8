#include "shell/LinuxPlatform.h"
#include "shell/Paths.h"
#include "shell/QtTranslation.h"
#include "shell/SingleInstance.h"
#include "shell/TempDirectory.h"
#include "ui/u_main.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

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

// Qt's own texts (standard buttons, line-edit menus, the file dialog) speak
// the program's language whatever the user's locale.
void loadQtTranslation(QApplication& application)
{
    if (tolvane::shell::installQtTranslation(application).isEmpty())
        qWarning("Qt's Chinese translation (%s) is not installed; Qt's own texts stay in English.",
                 tolvane::shell::kQtTranslationName);
}

// One panel per program directory: a start while a panel runs from the same
// directory asks it to come forward and ends. Without a private runtime
// directory there is nowhere safe for the lock, and the panel runs unguarded.
struct PanelClaim {
    std::unique_ptr<tolvane::shell::SingleInstance> guard;
    std::optional<int> endWith;  // set when this process is to end at once
};

PanelClaim claimThePanel()
{
    using tolvane::shell::SingleInstance;
    std::unique_ptr<SingleInstance> guard;
    try {
        guard = std::make_unique<SingleInstance>(tolvane::shell::tempDirectory(), tolvane::shell::programDirectory());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane: cannot keep to one panel: %s\n", e.what());
        return {};
    }
    switch (guard->claim()) {
    case SingleInstance::Claim::Granted:
        return {std::move(guard), std::nullopt};
    case SingleInstance::Claim::HandedOver:
        return {nullptr, 0};
    case SingleInstance::Claim::Busy:
        break;
    }
    std::fprintf(stderr, "tolvane: a panel from this directory holds %s but neither answers nor ends\n",
                 qUtf8Printable(guard->lockFileName()));
    return {nullptr, 1};
}

}  // namespace

int main(int argc, char* argv[])
{
    preferX11();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    loadQtTranslation(application);
    const PanelClaim claim = claimThePanel();
    if (claim.endWith)
        return *claim.endWith;

    tolvane::shell::LinuxPlatform platform;
    tolvane::ui::Tfrm_panel panel(platform, {tolvane::shell::programPath(), tolvane::shell::programDirectory(),
                                             QStringLiteral(TOLVANE_FEED_URL), &tolvane::shell::tempDirectory});
    if (claim.guard)
        QObject::connect(claim.guard.get(), &tolvane::shell::SingleInstance::comeForwardRequested, &panel,
                         [&panel] { panel.comeForward(); });
    panel.show();
    panel.createStartupDialogs();
    return QApplication::exec();
}
