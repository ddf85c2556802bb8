/*
 * Names the Wayland compositor by the process at the far end of its socket, found through
 * SO_PEERCRED and /proc, and for sway also asks for its version over sway's IPC socket. That
 * exchange sends a get-version request, then reads the reply header and payload, all under one
 * shared 300 ms deadline on a non-blocking socket driven by poll, so a slow peer costs at most
 * that time.
 */
#include "windowsystem/wayland/CompositorIdentity.h"

#include "windowsystem/Log.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace tolvane::windowsystem::wayland {

namespace {

constexpr std::chrono::milliseconds kIpcLimit{300};

std::optional<pid_t> peerOf(int socket)
{
    // SO_PEERCRED gives the credentials the peer had when the connection was made; only the pid is
    // used.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return std::nullopt;
    return peer.pid;
}

std::string commandName(pid_t process)
{
    // An unreadable file leaves the name empty, since getline then reads nothing.
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Closes the descriptor it holds.
class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Moves `size` bytes over the socket, each step waiting at most until the
// deadline; false where the peer does not keep up.
template <typename Step>
bool transfer(int socket, short events, std::size_t size, std::chrono::steady_clock::time_point deadline, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        // Milliseconds left, truncated: less than 1 ms counts as none and ends the transfer.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd descriptor{socket, events, 0};
        if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            return false;
        const ssize_t moved = step(done);
        // A call interrupted by a signal is retried; zero bytes, as from a closed peer, or any
        // other error fails the transfer.
        if (moved <= 0 && errno != EINTR)
            return false;
        if (moved > 0)
            done += static_cast<std::size_t>(moved);
    }
    return true;
}

// sway's IPC: a message is the magic "i3-ipc", the payload's length and the
// message's type, each in the host's byte order, then the payload.
constexpr std::array<char, 6> kMagic = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kGetVersion = 7;
constexpr std::uint32_t kLargestReply = 64 * 1024;

std::optional<CompositorVersion> swayVersion(pid_t compositor)
{
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused, so the zeroed byte after it always ends the name.
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const Socket ipc(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The IPC socket must belong to the same process as the Wayland connection, so a SWAYSOCK left
    // over from another sway instance is not asked.
    if (ipc.get() < 0 || connect(ipc.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || peerOf(ipc.get()) != compositor)
        return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + kIpcLimit;
    // Fourteen bytes: six of magic, a zero payload length, then type 7 for get-version.
    std::array<char, kMagic.size() + 2 * sizeof(std::uint32_t)> header{};
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    const std::uint32_t empty = 0;
    std::memcpy(header.data() + kMagic.size(), &empty, sizeof empty);
    std::memcpy(header.data() + kMagic.size() + sizeof empty, &kGetVersion, sizeof kGetVersion);
    if (!transfer(ipc.get(), POLLOUT, header.size(), deadline, [&](std::size_t done) {
            return send(ipc.get(), header.data() + done, header.size() - done, MSG_NOSIGNAL);
        }))
        return std::nullopt;

    // The reply header has the same layout, so the payload length sits right after the magic.
    std::array<char, header.size()> answer{};
    if (!transfer(ipc.get(), POLLIN, answer.size(), deadline,
                  [&](std::size_t done) { return recv(ipc.get(), answer.data() + done, answer.size() - done, 0); })
        || std::memcmp(answer.data(), kMagic.data(), kMagic.size()) != 0)
        return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, answer.data() + kMagic.size(), sizeof length);
    // Caps the payload at 64 KiB before allocating, so a bad length cannot ask for gigabytes.
    if (length > kLargestReply)
        return std::nullopt;
    QByteArray payload(static_cast<qsizetype>(length), '\0');
    if (!transfer(ipc.get(), POLLIN, length, deadline,
                  [&](std::size_t done) { return recv(ipc.get(), payload.data() + done, length - done, 0); }))
        return std::nullopt;

    const QJsonObject reply = QJsonDocument::fromJson(payload).object();
    // Invalid JSON gives an empty object, whose major and minor are not numbers, so it yields no
    // version; a missing patch reads as 0.
    if (!reply.value(QLatin1String("major")).isDouble() || !reply.value(QLatin1String("minor")).isDouble())
        return std::nullopt;
    return CompositorVersion{reply.value(QLatin1String("major")).toInt(), reply.value(QLatin1String("minor")).toInt(),
                             reply.value(QLatin1String("patch")).toInt()};
}

}  // namespace

CompositorIdentity identifyCompositor(int waylandSocket)
{
    const std::optional<pid_t> compositor = peerOf(waylandSocket);
    if (!compositor) {
        // errno still holds getsockopt's failure, since nothing that sets errno runs in between.
        qCWarning(lcWindowSystem, "Cannot tell the compositor's process: %s", std::strerror(errno));
        return {};
    }
    CompositorIdentity identity{commandName(*compositor), std::nullopt};
    // comm holds at most 15 characters, and only the exact name sway gets a version query.
    if (identity.name == "sway")
        identity.version = swayVersion(*compositor);
    return identity;
}

}  // namespace tolvane::windowsystem::wayland
