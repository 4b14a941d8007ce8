#include "serial/transport/GatewayLookup.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What a lookup thread hands back; shared, so that a thread given up on
// still has somewhere to put its answer.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    AddressList list;
};

std::atomic<bool> abandoned{false};

}  // namespace

void AddressListDeleter::operator()(addrinfo* list) const { ::freeaddrinfo(list); }

// getaddrinfo cannot be interrupted, so it runs on a thread of its own that
// is left to finish alone when the deadline or the process's end comes first.
AddressList LookUpGateway(const TcpAddress& address, Clock::time_point deadline, int& error)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = address.host, service = std::to_string(address.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        const std::lock_guard lock(lookup->mutex);
        lookup->error = result;
        lookup->list.reset(result == 0 ? list : nullptr);
        lookup->finished = true;
        lookup->done.notify_one();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    while (!lookup->finished && !abandoned && Clock::now() < deadline)
        lookup->done.wait_until(lock, std::min(deadline, Clock::now() + kAbandonCheck));
    error = lookup->finished ? lookup->error : EAI_AGAIN;
    return lookup->finished ? std::move(lookup->list) : nullptr;
}

void AbandonTcpConnects() { abandoned = true; }

bool TcpConnectsAbandoned() { return abandoned; }
