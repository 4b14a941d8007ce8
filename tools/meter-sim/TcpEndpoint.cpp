/*
 * Carries the byte stream over a non-blocking listening socket and at most one accepted client.
 * The constructor sets up the listener, OnControlEvent swaps in a new connection, and Read and
 * Write use client_ until DropClient sets it back to -1. Descriptor then hands that -1 to poll,
 * which ignores negative descriptors.
 */
#include "TcpEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error SystemError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

TcpEndpoint::TcpEndpoint(std::uint16_t port)
{
    try {
        Listen(port);
    } catch (...) {
        // The destructor does not run when the constructor throws, so a listener already opened
        // has to be closed here.
        if (listener_ >= 0)
            ::close(listener_);
        throw;
    }
}

TcpEndpoint::~TcpEndpoint()
{
    DropClient();
    ::close(listener_);
}

void TcpEndpoint::Listen(std::uint16_t port)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw SystemError("socket");
    // A simulator restarted on its port must not wait for the last one's connections to time out.
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), size) != 0)
        throw SystemError("bind 127.0.0.1:" + std::to_string(port));
    // With port 0 the system picks the port, so the bound address is read back for DeviceText to
    // report.
    if (::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw SystemError("listen");
    port_ = ntohs(address.sin_port);
}

std::string TcpEndpoint::DeviceText() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

void TcpEndpoint::OnControlEvent()
{
    const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0)
        return;  // the loader gave up before it was taken
    // Reached only after a successful accept, so a failed one leaves the current client connected.
    DropClient();
    client_ = accepted;
    // A reply leaves as soon as it is written, as it would from a gateway.
    const int on = 1;
    ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void TcpEndpoint::DropClient()
{
    if (client_ >= 0)
        ::close(client_);
    client_ = -1;
}

std::size_t TcpEndpoint::Read(std::uint8_t* buffer, std::size_t capacity)
{
    const ssize_t n = ::recv(client_, buffer, capacity, 0);
    if (n > 0)
        return static_cast<std::size_t>(n);
    // Zero bytes means the peer closed; an empty queue or an interrupted call keeps the
    // connection.
    if (n == 0 || (errno != EAGAIN && errno != EINTR))
        DropClient();
    return 0;
}

void TcpEndpoint::Write(const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0 && client_ >= 0) {
        const ssize_t n = ::send(client_, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A full queue ends up here as EAGAIN, and the rest is dropped rather than waited for.
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}
