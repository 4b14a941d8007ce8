/*
 * Carries bytes over a TCP connection on a non-blocking socket, with each wait done by WSAPoll
 * against the caller's deadline. Open parses and looks up the address, then tries the candidates
 * in turn until one connects and is kept in socket_. A failure up to that point is reported
 * through SetOpenFailure; one on the connected socket goes to NoteLoss, after which WaitReadable
 * and WriteAll leave the socket alone.
 */
#include "serial/transport/WinsockTcpTransport.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/Win32Error.h"
#include "serial/transport/GatewayLookup.h"
#include "serial/transport/TcpAddress.h"

namespace {

// A gateway that does not answer within this is as absent as a missing device.
constexpr std::chrono::milliseconds kConnectTimeout{3000};

// Whether the socket is ready for `events` by the deadline; false on a
// time-out and when the connection failed.
// The events the socket became ready for by the deadline; 0 on a time-out.
SHORT ReadyEvents(SOCKET socket, SHORT events, LineTransport::Clock::time_point deadline)
{
    WSAPOLLFD p{socket, events, 0};
    // WSAPoll can set POLLHUP, POLLERR and POLLNVAL without being asked for them; AwaitReady
    // relies on seeing them here.
    return WSAPoll(&p, 1, RemainingMs(deadline)) > 0 ? p.revents : 0;
}

// A connected non-blocking socket with Nagle's delay off (a frame must leave
// at once), or INVALID_SOCKET with WSAGetLastError saying why.
SOCKET ConnectOne(const addrinfo& candidate, LineTransport::Clock::time_point deadline)
{
    SOCKET s = socket(candidate.ai_family, candidate.ai_socktype, candidate.ai_protocol);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    const BOOL on = TRUE;
    // Set before connect, which then returns at once with WSAEWOULDBLOCK, so that the deadline and
    // not the system's own time-out bounds the wait.
    ioctlsocket(s, static_cast<long>(FIONBIO), &nonBlocking);
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    bool connected = connect(s, candidate.ai_addr, static_cast<int>(candidate.ai_addrlen)) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        WSAPOLLFD p{s, POLLWRNORM, 0};
        const int ready = WSAPoll(&p, 1, RemainingMs(deadline));
        // A poll that ran out counts as WSAETIMEDOUT. For a socket that became ready, SO_ERROR
        // gives the outcome of the connect, and 0 there means connected.
        int error = ready == 0 ? WSAETIMEDOUT : 0;
        int size = sizeof error;
        if (ready > 0)
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        connected = ready > 0 && error == 0;
        WSASetLastError(error);
    }
    if (connected)
        return s;
    // closesocket may change the last error, which Open reads to name the cause, so it is kept
    // across the call.
    const int error = WSAGetLastError();
    closesocket(s);
    WSASetLastError(error);
    return INVALID_SOCKET;
}

}  // namespace

WinsockTcpTransport::WinsockTcpTransport()
{
    WSADATA data{};
    // Winsock counts its users: each successful WSAStartup needs one WSACleanup, and a failed one
    // needs none.
    winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockTcpTransport::~WinsockTcpTransport()
{
    // The socket goes first, since the last WSACleanup of the process ends Winsock for it.
    if (socket_ != kNoSocket)
        closesocket(static_cast<SOCKET>(socket_));
    if (winsockStarted_)
        WSACleanup();
}

bool WinsockTcpTransport::Open(const std::string& deviceText)
{
    const auto address = TcpAddress::Parse(deviceText);
    if (!address) {
        SetOpenFailure({.key = Cause::Key::GatewayAddressWrong});
        return false;
    }
    // One deadline for the lookup and all candidates together: a lookup of 1000 ms leaves the
    // connects 2000 ms.
    const auto deadline = Clock::now() + kConnectTimeout;
    int resolveError = 0;
    const AddressList list = LookUpGateway(*address, deadline, resolveError);
    if (!list) {
        SetOpenFailure({.key = resolveError == EAI_AGAIN ? Cause::Key::HostNotFoundInTime : Cause::Key::HostNotFound,
                        .system = Win32ErrorText(static_cast<unsigned long>(resolveError))});
        return false;
    }
    int connectError = 0;
    for (const addrinfo* candidate = list.get(); candidate; candidate = candidate->ai_next) {
        const SOCKET s = ConnectOne(*candidate, deadline);
        if (s != INVALID_SOCKET) {
            socket_ = static_cast<std::uintptr_t>(s);
            SetOpenFailure({});
            return true;
        }
        // Each failure replaces the one before, so the cause reported is that of the last
        // candidate.
        connectError = WSAGetLastError();
    }
    SetOpenFailure(
        {.key = connectError == WSAECONNREFUSED ? Cause::Key::GatewayRefused : Cause::Key::GatewayUnreachable,
         .system = Win32ErrorText(static_cast<unsigned long>(connectError))});
    return false;
}

// A hang-up or an error without the readiness asked for is the gateway gone.
bool WinsockTcpTransport::AwaitReady(short events, Clock::time_point deadline)
{
    const SHORT ready = ReadyEvents(static_cast<SOCKET>(socket_), events, deadline);
    // Tested before the hang-up, so bytes that came ahead of a close are still read; recv then
    // reports the end itself.
    if (ready & events)
        return true;
    if (ready & (POLLHUP | POLLERR | POLLNVAL))
        NoteLoss(ready & POLLHUP ? "closed by the other end" : "connection error");
    return false;
}

bool WinsockTcpTransport::WaitReadable(Clock::time_point deadline)
{
    return socket_ != kNoSocket && Loss().empty() && AwaitReady(POLLRDNORM, deadline);
}

std::size_t WinsockTcpTransport::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    const int n = recv(static_cast<SOCKET>(socket_), reinterpret_cast<char*>(buffer),
                       static_cast<int>(std::min<std::size_t>(capacity, 65536)), 0);
    if (n > 0)
        return static_cast<std::size_t>(n);
    // Asked only once the socket is readable: no bytes is the gateway gone.
    if (n == 0)
        NoteLoss("closed by the other end");
    else if (WSAGetLastError() != WSAEWOULDBLOCK)
        NoteLoss(Win32ErrorText(static_cast<unsigned long>(WSAGetLastError())));
    // WSAEWOULDBLOCK also ends here: nothing has come yet, and the connection stands.
    return 0;
}

std::size_t WinsockTcpTransport::WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline)
{
    std::size_t written = 0;
    while (socket_ != kNoSocket && Loss().empty() && written < size) {
        // send may take less than it is offered, so the loop goes on from what was taken. Of 70000
        // bytes the first call offers 65536 and, if all are taken, the second 4464.
        const int n = send(static_cast<SOCKET>(socket_), reinterpret_cast<const char*>(bytes + written),
                           static_cast<int>(std::min<std::size_t>(size - written, 65536)), 0);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
            NoteLoss(Win32ErrorText(static_cast<unsigned long>(WSAGetLastError())));
            break;
        }
        // The send buffer is full: wait for room, and give up at the deadline or on a loss.
        if (!AwaitReady(POLLWRNORM, deadline))
            break;
    }
    return written;
}
