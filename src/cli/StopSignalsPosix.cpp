/*
 * Blocks the stop signals and fetches them with a timed wait instead of a handler, which takes
 * each reported signal off the pending set.
 */
#include "cli/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

StopSignals::StopSignals()
{
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGHUP);
    sigaddset(&signals_, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

bool StopSignals::Wait(int milliseconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // The deadline is fixed, so a new round after EINTR waits only for the rest; a deadline
        // already past gives zero, since a negative timeout would be invalid.
        const auto left = std::max(nanoseconds::zero(), deadline - steady_clock::now());
        const auto seconds = duration_cast<std::chrono::seconds>(left);
        const timespec timeout{static_cast<std::time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
        if (sigtimedwait(&signals_, nullptr, &timeout) > 0)
            return true;
        if (errno == EAGAIN)
            return false;
        // EINTR: some other signal's handler ran; wait out the rest.
    }
}
