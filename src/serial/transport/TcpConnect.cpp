/*
 * Resolves a gateway's host and tries its addresses in turn until one connects. One deadline,
 * fixed at the start, covers the lookup and the attempts together, so a slow address leaves less
 * time for the next. The reason for a failed attempt travels in errno from AwaitConnection through
 * ConnectOne to ConnectTcp, where Failure turns the last one into a Cause.
 */
#include "serial/transport/TcpConnect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a non-blocking connect to finish; true when it succeeded in time,
// else errno says why.
bool AwaitConnection(int fd, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (TcpConnectsAbandoned()) {
            errno = ECANCELED;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        // Waits in slices of at most kAbandonCheck, so that giving up is noticed soon: with 120 ms
        // left it polls for 50, 50 and about 20, and only the last empty slice counts as the
        // time-out.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, kAbandonCheck.count())));
        if (ready == 0 && left > kAbandonCheck.count())
            continue;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            errno = ETIMEDOUT;
        if (ready <= 0)
            return false;
        // Being writable only means the attempt has ended; SO_ERROR holds its outcome, 0 for
        // success.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            return false;
        errno = error;
        return error == 0;
    }
}

int ConnectOne(const addrinfo& candidate, Clock::time_point deadline)
{
    const int fd =
        ::socket(candidate.ai_family, candidate.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, candidate.ai_protocol);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const bool connected = ::connect(fd, candidate.ai_addr, candidate.ai_addrlen) == 0 ||
        (errno == EINPROGRESS && AwaitConnection(fd, deadline));
    if (connected)
        return fd;
    // close() may overwrite errno, which ConnectTcp reads next.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// Why no connection was made: the host unknown, or why its last address would not connect.
Cause Failure(bool resolved, int resolveError, int connectError)
{
    if (resolved)
        return {.key = connectError == ECONNREFUSED ? Cause::Key::GatewayRefused : Cause::Key::GatewayUnreachable,
                .system = std::strerror(connectError)};
    return {.key = resolveError == EAI_AGAIN ? Cause::Key::HostNotFoundInTime : Cause::Key::HostNotFound,
            .system = ::gai_strerror(resolveError)};
}

}  // namespace

int ConnectTcp(const TcpAddress& address, std::chrono::milliseconds timeout, Cause* failure)
{
    const auto deadline = Clock::now() + timeout;
    int resolveError = 0;
    const AddressList list = LookUpGateway(address, deadline, resolveError);
    int connectError = 0;
    // A failed lookup gives a null list: the loop is skipped, and Failure goes by resolveError
    // instead of connectError.
    for (const addrinfo* candidate = list.get(); candidate; candidate = candidate->ai_next) {
        if (const int fd = ConnectOne(*candidate, deadline); fd >= 0)
            return fd;
        connectError = errno;
    }
    if (failure)
        *failure = Failure(list != nullptr, resolveError, connectError);
    return -1;
}
