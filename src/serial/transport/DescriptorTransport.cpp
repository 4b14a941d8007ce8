#include "serial/transport/DescriptorTransport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Whether the descriptor is ready for `events` by the deadline; false on a
// time-out and when the device went away (POLLHUP or POLLERR alone).
bool AwaitReady(int fd, short events, LineTransport::Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (p.revents & events);
    }
}

}  // namespace

bool DescriptorTransport::WaitReadable(Clock::time_point deadline)
{
    return descriptor_.IsOpen() && AwaitReady(Descriptor(), POLLIN, deadline);
}

std::size_t DescriptorTransport::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t n = ::read(Descriptor(), buffer, capacity);
        if (n > 0)
            return static_cast<std::size_t>(n);
        if (n == 0 || errno != EINTR)
            return 0;  // nothing yet (EAGAIN), or the device went away
    }
}

std::size_t DescriptorTransport::WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline)
{
    std::size_t written = 0;
    while (descriptor_.IsOpen() && written < size) {
        const ssize_t n = WriteSome(bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (!AwaitReady(Descriptor(), POLLOUT, deadline))
            break;
    }
    return written;
}
