#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "LineEndpoint.h"

// The simulator's end of the line as a serial-to-Ethernet gateway offers it: a
// TCP server on the loopback interface only, one loader at a time. A new
// connection replaces the one before, so that a loader that vanished without
// closing cannot keep every later one out.
class TcpEndpoint : public LineEndpoint {
public:
    // Port 0 lets the system pick a free one. Throws std::runtime_error when it cannot listen.
    explicit TcpEndpoint(std::uint16_t port);
    ~TcpEndpoint() override;
    TcpEndpoint(const TcpEndpoint&) = delete;
    TcpEndpoint& operator=(const TcpEndpoint&) = delete;

    // "tcp:127.0.0.1:PORT", with the port actually listened on.
    std::string DeviceText() const override;

    int Descriptor() const override { return client_; }
    // Readable when a loader connects.
    int ControlDescriptor() const override { return listener_; }
    void OnControlEvent() override;

    // A hang-up or a reset ends the connection.
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override;
    // Bytes that find the socket's queue full, or the loader gone, are lost.
    void Write(const std::uint8_t* bytes, std::size_t size) override;

    // A gateway frames the line with its own settings, which the socket does not
    // show: the loader's defaults (9600 bit/s, 8 data bits, no parity, 2 stop bits).
    LineSettings LineFraming() const override { return {}; }

private:
    void Listen(std::uint16_t port);
    void DropClient();

    int listener_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};
