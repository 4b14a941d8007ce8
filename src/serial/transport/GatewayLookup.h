#pragma once
#include <chrono>
#include <memory>

#include "serial/transport/TcpAddress.h"

struct addrinfo;  // of <netdb.h> or <ws2tcpip.h>, kept out of here for Windows' macros

struct AddressListDeleter {
    void operator()(addrinfo* list) const;
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The addresses of a gateway's host, or nullptr when it cannot be resolved by
// the deadline; `error` is then getaddrinfo's code, EAI_AGAIN for a resolver
// that did not answer in time or a lookup given up by AbandonTcpConnects.
AddressList LookUpGateway(const TcpAddress& address, std::chrono::steady_clock::time_point deadline, int& error);

// For a process that is ending: every lookup and connection being made, and
// every one asked for later, fails at once instead of waiting out its time-out.
void AbandonTcpConnects();
bool TcpConnectsAbandoned();

// How often a wait on a lookup or a connection looks whether it was given up.
inline constexpr std::chrono::milliseconds kAbandonCheck{50};
