#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <cstdio>

// Ends the event loop at a window's first paint and prints that moment on
// the monotonic clock ("painted_ns=..."), which the driver compares with the
// moment it started the program: the time a process takes to end is not part
// of start-up. The loop returns once the whole window has been painted and
// flushed, children included, because they are painted in the same pass.
class QuitAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("painted_ns=%lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool painted_ = false;
};
