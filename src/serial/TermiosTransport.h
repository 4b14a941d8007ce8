#pragma once
#include "serial/DescriptorTransport.h"

// A serial device driven through POSIX termios: raw mode, no flow control,
// DTR and RTS off.
class TermiosTransport final : public DescriptorTransport {
public:
    TermiosTransport() = default;
    ~TermiosTransport() override;

    bool Open(const std::string& devicePath) override;
    bool Configure(const LineSettings& settings) override;

private:
    ssize_t WriteSome(const std::uint8_t* bytes, std::size_t size) override;
};
