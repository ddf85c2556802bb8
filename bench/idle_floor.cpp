// The least a docked panel can cost while idle: a window of the panel's size
// hidden above the screen, with the panel's three timers, the 500 ms ones
// asking for the cursor position as the reveal check does, and nothing else.
//
//   tolvane_idle_floor                  all three timers running
//   tolvane_idle_floor --tick-only      only the 5-second tick, as while the
//                                       docking timers rest

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool tickOnly = argc == 2 && std::strcmp(argv[1], "--tick-only") == 0;
    if (argc > 1 && !tickOnly) {
        std::fprintf(stderr, "usage: %s [--tick-only]\n", argv[0]);
        return 2;
    }
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("idle floor"));
    window.resize(654, 145);
    window.move(0, 3 - 145);
    window.show();

    QTimer reveal;
    QTimer hide;
    QTimer ticker;
    QObject::connect(&reveal, &QTimer::timeout, [] { static_cast<void>(QCursor::pos()); });
    QObject::connect(&hide, &QTimer::timeout, [] {});
    QObject::connect(&ticker, &QTimer::timeout, [] {});
    if (!tickOnly) {
        reveal.start(500);
        hide.start(500);
    }
    ticker.start(5000);
    return QApplication::exec();
}
