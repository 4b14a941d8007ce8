/*
 * Makes raw TCP connections to a test's server and sends it one HTTP request on each. HttpGet
 * takes the body out of what HttpExchange returns, and HttpExchange gets its socket from
 * ConnectTo. Failures are reported through a closed descriptor or an empty string, not by
 * exceptions.
 */
#include "LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

// The limit applies to each socket call, not to a whole exchange, so a server that keeps sending
// small pieces can take longer.
constexpr timeval kWait{10, 0};

// The socket address of a numeric IPv4 or IPv6 address; family 0 when it is neither.
sockaddr_storage AddressOf(const std::string& host, int port)
{
    // The zeroed storage keeps family 0 when neither parse succeeds; no stream socket can be made
    // for that family, so ConnectTo leaves the connection closed.
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
    } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    }
    return storage;
}

socklen_t SizeOf(const sockaddr_storage& address)
{
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

bool SendAll(int fd, const std::string& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the test program. A partial send counts as failure.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

void ConnectTo(const std::string& host, int port, FileDescriptor& connection)
{
    const sockaddr_storage address = AddressOf(host, port);
    connection.Reset(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const bool ready = connection.IsOpen() &&
        ::setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &kWait, sizeof kWait) == 0 &&
        ::setsockopt(connection.Get(), SOL_SOCKET, SO_SNDTIMEO, &kWait, sizeof kWait) == 0 &&
        ::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), SizeOf(address)) == 0;
    if (!ready)
        connection.Reset();
}

std::string HttpExchange(const std::string& host, int port, const std::string& method, const std::string& target,
                         const std::string& accept)
{
    FileDescriptor socket;
    ConnectTo(host, port, socket);
    const std::string request = method + " " + target + " HTTP/1.0\r\nHost: " + host + "\r\n" +
        (accept.empty() ? std::string() : "Accept: " + accept + "\r\n") + "\r\n";
    if (!socket.IsOpen() || !SendAll(socket.Get(), request))
        return {};
    std::string response;
    char buffer[65536];
    // HTTP/1.0 lets the end of the connection mark the end of the response. An error or a timeout
    // ends the loop too, and what had arrived by then is returned.
    for (ssize_t n; (n = ::recv(socket.Get(), buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    return response;
}

std::string HttpGet(const std::string& host, int port, const std::string& target, const std::string& accept)
{
    const std::string response = HttpExchange(host, port, "GET", target, accept);
    const auto body = response.find("\r\n\r\n");
    // The 4 skips the blank line itself: in "HTTP/1.0 200 OK\r\n\r\nhi" the match is at 15 and the
    // body starts at 19.
    return body == std::string::npos ? std::string() : response.substr(body + 4);
}

bool HasIpv6Loopback()
{
    // Port 0 lets the system choose a free port, so the bind does not fail because some port is
    // taken.
    const sockaddr_storage address = AddressOf("::1", 0);
    const FileDescriptor socket(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.IsOpen() && ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), SizeOf(address)) == 0;
}
