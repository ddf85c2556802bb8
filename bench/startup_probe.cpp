// Starts the panel as the program does (same steps, same order) and watches
// its paint events.
//
//   tolvane_startup_probe                       ends at the panel's first paint
//   tolvane_startup_probe --report              the same, then prints
//                                               "buttons=N icons=M"
//   tolvane_startup_probe --count-paints S T    stays up S seconds to settle,
//                                               then prints "paints=N", the
//                                               paint events of the panel's
//                                               widgets over the next T seconds

#include "shell/LinuxPlatform.h"
#include "shell/icons/Icons.h"
#include "shell/language/Translations.h"
#include "shell/launching/PanelEnvironment.h"
#include "shell/paths/Paths.h"
#include "shell/session/SingleInstance.h"
#include "shell/session/TempDirectory.h"
#include "ui/LaunchButton.h"
#include "ui/u_main.h"
#include "windowsystem/WindowSystemChoice.h"

#include "QuitAtFirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Counts paint events received by any widget of one window.
class PaintCounter : public QObject {
public:
    // The widget's window() is its top-level widget, so comparing it with window_ counts paints of
    // the panel and of every child inside it, and of no other window.
    explicit PaintCounter(const QWidget* window) : window_(window) {}
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget != nullptr && widget->window() == window_)
                ++paints;
        }
        // Returning false lets every paint go on to its widget, so counting does not change what
        // is drawn.
        return false;
    }
    // Public so that the settle timer in main can set it back to zero.
    long paints = 0;

private:
    const QWidget* window_;
};

}  // namespace

int main(int argc, char* argv[])
{
    const tolvane::windowsystem::WindowSystemChoice choice = tolvane::windowsystem::chooseWindowSystem();
    // The chosen Qt variables go into the panel environment before the QApplication is built;
    // startup_probe keeps this order of steps.
    for (const tolvane::windowsystem::QtVariable& variable : choice.qtVariables)
        tolvane::shell::panelEnvironment().set(variable.name, variable.value);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    tolvane::shell::ensureIconTheme();

    const QStringList arguments = QCoreApplication::arguments();
    // Four arguments means the program, the flag and the two second counts; any other extra
    // arguments fall through to the usage message.
    const bool countPaints = arguments.size() == 4 && arguments[1] == u"--count-paints";
    const bool report = arguments.size() == 2 && arguments[1] == u"--report";
    if (arguments.size() > 1 && !countPaints && !report) {
        std::fprintf(stderr, "usage: %s [--report | --count-paints SETTLE_S COUNT_S]\n", argv[0]);
        return 2;
    }

    tolvane::shell::installTranslations(application, tolvane::shell::sessionLanguage());
    tolvane::shell::SingleInstance guard(tolvane::shell::tempDirectory(), tolvane::shell::programDirectory());
    // Any answer other than Granted ends the probe with status 1 before a panel is built.
    if (guard.claim(tolvane::shell::ShowRequest{}) != tolvane::shell::SingleInstance::Claim::Granted) {
        std::fputs("another probe from this directory is running\n", stderr);
        return 1;
    }

    tolvane::shell::LinuxPlatform platform;
    const std::unique_ptr<tolvane::windowsystem::WindowSystem> windowSystem =
        tolvane::windowsystem::makeWindowSystem(choice.kind);
    tolvane::ui::Tfrm_panel panel(platform, *windowSystem,
                                  {tolvane::shell::programPath(), tolvane::shell::programDirectory(),
                                   QStringLiteral(TOLVANE_FEED_URL), &tolvane::shell::tempDirectory});
    QuitAtFirstPaint quitAtFirstPaint;
    PaintCounter counter(&panel);
    // In count mode the filter sits on the application, so it sees paints of every object. The
    // reset at settleMs drops the paints of start-up. For "--count-paints 5 10" the count restarts
    // at 5000 ms and the loop ends at 15000 ms, so paints= covers ten seconds.
    if (countPaints) {
        // QString::toInt gives 0 for text that is not a number, which makes that wait zero.
        const int settleMs = arguments[2].toInt() * 1000;
        const int countMs = arguments[3].toInt() * 1000;
        application.installEventFilter(&counter);
        QTimer::singleShot(settleMs, &panel, [&counter] { counter.paints = 0; });
        QTimer::singleShot(settleMs + countMs, &panel, [] { QCoreApplication::exit(0); });
    } else {
        // Without count mode, the first paint of the panel ends the event loop.
        panel.installEventFilter(&quitAtFirstPaint);
    }
    panel.show();
    const int status = QApplication::exec();

    // These lines print after exec returns, so the output comes after the painted_ns line that
    // QuitAtFirstPaint printed.
    if (countPaints)
        std::printf("paints=%ld\n", counter.paints);
    if (report)
        std::printf("buttons=%lld icons=%lld\n",
                    static_cast<long long>(panel.findChildren<tolvane::ui::LaunchButton*>().size()),
                    static_cast<long long>(panel.ImageList1.size() - 1));
    return status;
}
