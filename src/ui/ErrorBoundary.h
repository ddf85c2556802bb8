#pragma once

#include "shell/Platform.h"

#include <QString>

#include <exception>
#include <utility>

namespace tolvane::ui {

// The error box shows a message as a sentence: a full stop is added when the
// message does not already end with one.
inline QString asErrorSentence(const QString& message)
{
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

// Every event handler and timer tick runs inside this boundary: an exception
// of the program ends the handler, its message is shown, and the program goes
// on. No exception crosses the Qt event loop.
template <class Handler>
void guarded(shell::Platform& platform, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        platform.showError(asErrorSentence(QString::fromUtf8(error.what())));
    }
}

}  // namespace tolvane::ui
