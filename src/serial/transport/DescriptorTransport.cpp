#include "serial/transport/DescriptorTransport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What a failed read or write says of the device: gone, or merely not ready.
bool IsPassing(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

// Whether the descriptor is ready for `events` by the deadline. A hang-up or
// an error without the readiness asked for is the device going away, not a
// silence: it is noted as the transport's loss.
bool DescriptorTransport::AwaitReady(short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{Descriptor(), events, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (p.revents & events)
            return true;
        NoteLoss(p.revents & POLLHUP ? "hung up" : p.revents & POLLNVAL ? "closed" : "device error");
        return false;
    }
}

bool DescriptorTransport::WaitReadable(Clock::time_point deadline)
{
    return descriptor_.IsOpen() && Loss().empty() && AwaitReady(POLLIN, deadline);
}

std::size_t DescriptorTransport::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t n = ::read(Descriptor(), buffer, capacity);
        if (n > 0)
            return static_cast<std::size_t>(n);
        // The descriptor never blocks, so an end of input is the other end
        // gone: a hung-up terminal, a gateway that closed the connection.
        if (n == 0) {
            NoteLoss("closed by the other end");
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (!IsPassing(errno))
            NoteLoss(std::strerror(errno));
        return 0;
    }
}

std::size_t DescriptorTransport::WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline)
{
    std::size_t written = 0;
    while (descriptor_.IsOpen() && Loss().empty() && written < size) {
        const ssize_t n = WriteSome(bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && !IsPassing(errno)) {
            NoteLoss(std::strerror(errno));
            break;
        }
        if (!AwaitReady(POLLOUT, deadline))
            break;
    }
    return written;
}
