#pragma once
#include <cstdint>

#include "serial/transport/LineTransport.h"

// A serial-to-Ethernet gateway, "tcp:HOST:PORT", through Winsock: the same
// frames on a TCP connection, waited on with WSAPoll. The gateway frames its
// serial line with its own settings.
class WinsockTcpTransport final : public LineTransport {
public:
    WinsockTcpTransport();
    ~WinsockTcpTransport() override;

    bool Open(const std::string& deviceText) override;
    bool Configure(const LineSettings&) override { return socket_ != kNoSocket; }
    bool PacedByTheLine() const override { return false; }

    bool WaitReadable(Clock::time_point deadline) override;
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) override;
    std::size_t WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline) override;

private:
    bool AwaitReady(short events, Clock::time_point deadline);

    static constexpr std::uintptr_t kNoSocket = ~std::uintptr_t{0};  // INVALID_SOCKET

    std::uintptr_t socket_ = kNoSocket;
    bool winsockStarted_ = false;
};
