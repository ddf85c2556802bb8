#include "shell/LinuxPlatform.h"
#include "shell/language/LanguageDecision.h"
#include "shell/language/Translations.h"
#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/PanelEnvironment.h"
#include "shell/paths/DataLocation.h"
#include "shell/paths/Paths.h"
#include "shell/session/PortalShortcut.h"
#include "shell/session/RestartScript.h"
#include "shell/session/SingleInstance.h"
#include "shell/session/TempDirectory.h"
#include "ui/ErrorBoundary.h"
#include "ui/ProgramInfo.h"
#include "ui/u_main.h"
#include "windowsystem/choice/WindowSystemChoice.h"
#include "windowsystem/choice/WindowSystemDecision.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

bool asksForHelp(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

QString helpText(const tolvane::shell::DataLocation& location, const tolvane::shell::LanguageDecision& language)
{
    QString text = QStringLiteral(
        "usage: tolvane [--show] [--help]\n"
        "\n"
        "Starts the Tolvane launcher panel. Where a panel runs on the same files,\n"
        "a start brings that panel out instead, with the keyboard on the first\n"
        "button of its tab: keys 1 to 8 start the tab's items, Escape gives the\n"
        "keyboard back. --show says so in a desktop's shortcut settings; a plain\n"
        "start does the same.\n"
        "\n"
        "The panel reads and writes two files:\n"
        "  config.ini  the catalogue, one [category] section per tab\n"
        "  temp.ini    the panel's position\n"
        "\n"
        "They live beside the program when its directory is writable (a portable\n"
        "install), else in $XDG_CONFIG_HOME/tolvane (default ~/.config/tolvane).\n"
        "\n"
        "The panel is a native Wayland layer surface where the compositor offers\n"
        "panels a layer shell (sway, KDE Plasma, Hyprland and other wlroots-based\n"
        "compositors), else an X11 client (under GNOME and weston through\n"
        "XWayland). TOLVANE_PLATFORM=x11 or =wayland makes the choice.\n");
    const tolvane::windowsystem::WindowSystemDecision decision = tolvane::windowsystem::sessionWindowSystem();
    text += QStringLiteral("This session would run it as %1: %2.\n").arg(decision.name, decision.reason);
    text += QStringLiteral("It would speak %1: %2.\n\n").arg(language.name, language.reason);
    if (location.directory.isEmpty())
        return text
               + QStringLiteral(
                   "Neither XDG_CONFIG_HOME nor HOME is an absolute path: there is no "
                   "directory for these files.\n");
    text += QStringLiteral("For this user they are in %1 (%2).\n")
                .arg(location.directory,
                     location.perUser ? QStringLiteral("per user") : QStringLiteral("portable install"));
    if (!location.seedCatalogue.isEmpty())
        text += QStringLiteral("The first start copies the catalogue from %1.\n").arg(location.seedCatalogue);
    return text;
}

void print(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
}

// One panel per catalogue: a start while a panel runs on the same files asks
// it to come forward and ends. Without a private runtime directory there is
// nowhere safe for the lock, and the panel runs unguarded.
struct PanelClaim {
    std::unique_ptr<tolvane::shell::SingleInstance> guard;
    std::optional<int> endWith;  // set when this process is to end at once
};

PanelClaim claimThePanel(const QString& dataDirectory, const tolvane::shell::ShowRequest& request)
{
    using tolvane::shell::SingleInstance;
    std::unique_ptr<SingleInstance> guard;
    try {
        guard = std::make_unique<SingleInstance>(tolvane::shell::tempDirectory(), dataDirectory);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane: cannot keep to one panel: %s\n", e.what());
        return {};
    }
    switch (guard->claim(request)) {
    case SingleInstance::Claim::Granted:
        return {std::move(guard), std::nullopt};
    case SingleInstance::Claim::HandedOver:
        // Every start clears what an earlier restart left here.
        tolvane::shell::removeRestartScript(tolvane::shell::kRestartScriptName);
        return {nullptr, 0};
    case SingleInstance::Claim::Busy:
        break;
    }
    std::fprintf(stderr, "tolvane: a panel on these files holds %s but neither answers nor ends\n",
                 qUtf8Printable(guard->lockFileName()));
    return {nullptr, 1};
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before QApplication, which would need a display.
    if (asksForHelp(argc, argv)) {
        print(helpText(tolvane::shell::currentDataLocation(), tolvane::shell::sessionLanguage()));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // The ids this start came with, for a running panel to take the keyboard
    // by; read before Qt takes the startup id for a first window of its own.
    const tolvane::shell::ShowRequest showRequest{qEnvironmentVariable(tolvane::shell::kStartupIdVariable),
                                                  qEnvironmentVariable(tolvane::shell::kActivationTokenVariable)};
    const tolvane::windowsystem::WindowSystemChoice choice = tolvane::windowsystem::chooseWindowSystem();
    for (const tolvane::windowsystem::QtVariable& variable : choice.qtVariables)
        tolvane::shell::panelEnvironment().set(variable.name, variable.value);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // The Wayland app_id of the panel's windows, by which the desktop finds
    // the installed entry; on X11 the entry names the class "Tolvane".
    QGuiApplication::setDesktopFileName(tolvane::ui::ProgramApplicationId.toString());
    // The ids of the panel's own launch (Qt has ended its feedback by now)
    // must not reach the programs the panel starts.
    for (const char* name : tolvane::shell::kLaunchIdVariables)
        qunsetenv(name);
    tolvane::shell::installTranslations(application, tolvane::shell::sessionLanguage());
    const tolvane::shell::DataLocation location = tolvane::shell::currentDataLocation();
    const PanelClaim claim = claimThePanel(location.directory, showRequest);
    if (claim.endWith)
        return *claim.endWith;

    tolvane::shell::LinuxPlatform platform;
    std::unique_ptr<tolvane::windowsystem::WindowSystem> windowSystem;
    try {
        windowSystem = tolvane::windowsystem::makeWindowSystem(choice.kind);
        platform.setLaunchFeedback(windowSystem.get());
    } catch (const std::runtime_error& e) {
        platform.showError(tolvane::ui::asErrorSentence(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    QString dataDirectory;
    try {
        dataDirectory = tolvane::shell::prepareDataLocation(location);
    } catch (const std::runtime_error& e) {
        platform.showError(tolvane::ui::asErrorSentence(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    tolvane::ui::Tfrm_panel panel(platform, *windowSystem,
                                  {tolvane::shell::programPath(), dataDirectory, QStringLiteral(TOLVANE_FEED_URL),
                                   &tolvane::shell::tempDirectory});
    if (claim.guard)
        QObject::connect(claim.guard.get(), &tolvane::shell::SingleInstance::comeForwardRequested, &panel,
                         [&panel](const tolvane::shell::ShowRequest& request) { panel.comeForward(request); });
    panel.show();
    // Registered once the panel is up: the portal is asked over D-Bus,
    // through GIO, which the panel's first picture does not need.
    tolvane::shell::PortalShortcut shortcut(
        [&panel](const tolvane::shell::ShowRequest& request) { panel.comeForward(request); });
    QTimer::singleShot(1000, &panel, [&shortcut] { shortcut.registerShortcut(); });
    return QApplication::exec();
}
