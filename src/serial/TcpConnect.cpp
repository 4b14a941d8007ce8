#include "serial/TcpConnect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct AddressListDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// What a resolver thread hands back; shared, so that a thread given up on
// still has somewhere to put its answer.
struct Resolution {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    AddressList list;
};

// Set once the process is ending: waits on a resolver or a connection give up.
std::atomic<bool> abandoned{false};
constexpr std::chrono::milliseconds kStopCheck{50};

// nullptr when the host cannot be resolved by the deadline; `error` is then
// getaddrinfo's code, or EAI_AGAIN for a resolver that did not answer in time.
// getaddrinfo cannot be interrupted, so it runs on a thread of its own that
// is left to finish alone when the deadline or a stop comes first.
AddressList Resolve(const TcpAddress& address, Clock::time_point deadline, int& error)
{
    auto resolution = std::make_shared<Resolution>();
    std::thread([resolution, host = address.host, service = std::to_string(address.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        const std::lock_guard lock(resolution->mutex);
        resolution->error = result;
        resolution->list.reset(result == 0 ? list : nullptr);
        resolution->finished = true;
        resolution->done.notify_one();
    }).detach();
    std::unique_lock lock(resolution->mutex);
    while (!resolution->finished && !abandoned && Clock::now() < deadline)
        resolution->done.wait_until(lock, std::min(deadline, Clock::now() + kStopCheck));
    error = resolution->finished ? resolution->error : EAI_AGAIN;
    return resolution->finished ? std::move(resolution->list) : nullptr;
}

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
        if (abandoned) {
            errno = ECANCELED;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, kStopCheck.count())));
        if (ready == 0 && left > kStopCheck.count())
            continue;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            errno = ETIMEDOUT;
        if (ready <= 0)
            return false;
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
    // close() may overwrite errno, which the caller reads.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

int ConnectTcp(const TcpAddress& address, std::chrono::milliseconds timeout, std::string* failure)
{
    const auto deadline = Clock::now() + timeout;
    int resolveError = 0;
    const AddressList list = Resolve(address, deadline, resolveError);
    int connectError = 0;
    for (const addrinfo* candidate = list.get(); candidate; candidate = candidate->ai_next) {
        if (const int fd = ConnectOne(*candidate, deadline); fd >= 0)
            return fd;
        connectError = errno;
    }
    if (failure)
        *failure = list ? std::strerror(connectError)
            : resolveError == EAI_AGAIN
            ? "host not found in time (" + std::string(::gai_strerror(resolveError)) + ")"
            : "host not found (" + std::string(::gai_strerror(resolveError)) + ")";
    return -1;
}

void AbandonTcpConnects() { abandoned = true; }
