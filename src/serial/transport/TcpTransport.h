#pragma once
#include "serial/transport/DescriptorTransport.h"

// A serial-to-Ethernet gateway, "tcp:HOST:PORT": a TCP connection that carries
// the same frames. The gateway frames its serial line with its own settings.
class TcpTransport final : public DescriptorTransport {
public:
    bool Open(const std::string& deviceText) override;
    bool Configure(const LineSettings&) override { return true; }
    bool PacedByTheLine() const override { return false; }

private:
    ssize_t WriteSome(const std::uint8_t* bytes, std::size_t size) override;
};
