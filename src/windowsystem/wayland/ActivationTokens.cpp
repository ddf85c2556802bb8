/*
 * Gets activation tokens for the programs the panel starts, and uses tokens given to the panel to
 * activate it. request waits, up to kWaitLimit, for the compositor's done event on a private-queue
 * proxy; activate sends its request at once.
 */
#include "windowsystem/wayland/ActivationTokens.h"

#include "windowsystem/Log.h"
#include "windowsystem/wayland/Connection.h"

#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdexcept>

namespace tolvane::windowsystem::wayland {

namespace {

// Filled by onDone: the token text, and whether the compositor has answered, which ends the wait.
struct Answer {
    QString token;
    bool done = false;
};

void onDone(void* data, xdg_activation_token_v1*, const char* token)
{
    auto* answer = static_cast<Answer*>(data);
    answer->token = QString::fromUtf8(token);
    answer->done = true;
}

}  // namespace

const xdg_activation_token_v1_listener ActivationTokens::tokenListener = {onDone};

ActivationTokens::ActivationTokens(const Connection& connection) : connection_(connection) {}

QString ActivationTokens::request(const QString& applicationId, wl_surface* surface) const
{
    if (connection_.activation() == nullptr)
        return {};
    auto* activation = reinterpret_cast<xdg_activation_v1*>(connection_.onPrivateQueue(connection_.activation()));
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation);
    // The token object takes the wrapper's queue when it is created, so the wrapper can go at once
    // while the token's events still reach that queue.
    wl_proxy_wrapper_destroy(activation);
    Answer answer;
    // Listens with a stack Answer; the token is destroyed before returning, so no event can reach
    // the Answer after it is gone.
    xdg_activation_token_v1_add_listener(token, &tokenListener, &answer);
    if (wl_seat* seat = connection_.seat())
        xdg_activation_token_v1_set_serial(token, connection_.lastInputSerial(), seat);
    if (surface != nullptr)
        xdg_activation_token_v1_set_surface(token, surface);
    if (!applicationId.isEmpty())
        xdg_activation_token_v1_set_app_id(token, applicationId.toUtf8().constData());
    xdg_activation_token_v1_commit(token);
    try {
        // A timeout or a connection error only logs; either way the token is destroyed and
        // whatever arrived, possibly nothing, is returned.
        if (!connection_.dispatchUntil([&answer] { return answer.done; }, kWaitLimit))
            qCWarning(lcWindowSystem, "The compositor gave no activation token in time; the program starts without");
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "No activation token: %s", error.what());
    }
    xdg_activation_token_v1_destroy(token);
    return answer.token;
}

void ActivationTokens::activate(const QString& token, wl_surface* surface) const
{
    if (connection_.activation() == nullptr || token.isEmpty() || surface == nullptr)
        return;
    xdg_activation_v1_activate(connection_.activation(), token.toUtf8().constData(), surface);
    connection_.flush();
}

}  // namespace tolvane::windowsystem::wayland
