#pragma once

#include "shell/Platform.h"
#include "ui/Log.h"

#include <QString>

#include <concepts>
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
// ends the handler, its message is shown (and logged), and the program goes
// on. No exception crosses the Qt event loop.
template <class Handler>
void guarded(shell::Platform& platform, Handler&& handler)
{
    QString message;
    try {
        std::forward<Handler>(handler)();
        return;
    } catch (const std::exception& error) {
        message = asErrorSentence(QString::fromUtf8(error.what()));
    } catch (...) {
        message = QStringLiteral("Unexpected error.");
    }
    qCWarning(lcUi).noquote() << "handler failed:" << message;
    platform.showError(message);
}

// A slot for connect() that runs a handler inside the boundary: either a
// callable taking no arguments, or a member function of `owner`, which then
// receives the signal's arguments.
template <std::invocable Handler>
auto guardedSlot(shell::Platform& platform, Handler handler)
{
    return [&platform, handler = std::move(handler)] { guarded(platform, handler); };
}

template <class Owner, class... Args>
auto guardedSlot(shell::Platform& platform, Owner* owner, void (Owner::*handler)(Args...))
{
    return [&platform, owner, handler](Args... args) {
        guarded(platform, [&] { (owner->*handler)(std::forward<Args>(args)...); });
    };
}

}  // namespace tolvane::ui
