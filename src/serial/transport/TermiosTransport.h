#pragma once
#include "serial/transport/DescriptorTransport.h"
#include "serial/claim/SerialPortLock.h"

// A serial device driven through POSIX termios: raw mode, no flow control,
// DTR and RTS off. Opened for this process alone: its lock file, an advisory
// lock and the terminal's exclusive mode keep other programs off it.
class TermiosTransport final : public DescriptorTransport {
public:
    TermiosTransport() = default;
    ~TermiosTransport() override;

    bool Open(const std::string& devicePath) override;
    bool Configure(const LineSettings& settings) override;

private:
    // Leaves the device as it was before this open and says why.
    bool Abandon(const Cause& failure);
    ssize_t WriteSome(const std::uint8_t* bytes, std::size_t size) override;

    SerialPortLock lock_;
};
