#include "serial/TcpConnect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct AddressListDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

AddressList Resolve(const TcpAddress& address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &list) != 0)
        return nullptr;
    return AddressList(list);
}

// Waits for a non-blocking connect to finish; true when it succeeded in time.
bool AwaitConnection(int fd, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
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
    ::close(fd);
    return -1;
}

}  // namespace

int ConnectTcp(const TcpAddress& address, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    const AddressList list = Resolve(address);
    for (const addrinfo* candidate = list.get(); candidate; candidate = candidate->ai_next) {
        if (const int fd = ConnectOne(*candidate, deadline); fd >= 0)
            return fd;
    }
    return -1;
}
