#pragma once
#include <sys/types.h>

#include "platform/FileDescriptor.h"
#include "serial/transport/LineTransport.h"

// A transport on a POSIX file descriptor in non-blocking mode, waited on with
// poll(): what a terminal device and a TCP connection have in common.
class DescriptorTransport : public LineTransport {
public:
    bool WaitReadable(Clock::time_point deadline) override;
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) override;
    std::size_t WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline) override;

protected:
    int Descriptor() const { return descriptor_.Get(); }
    void Adopt(int fd) { descriptor_.Reset(fd); }
    // One write as the kind of descriptor needs it; the result and errno as write() gives them.
    virtual ssize_t WriteSome(const std::uint8_t* bytes, std::size_t size) = 0;

private:
    bool AwaitReady(short events, Clock::time_point deadline);

    FileDescriptor descriptor_;
};
