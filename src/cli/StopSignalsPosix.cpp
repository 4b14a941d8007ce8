#include "cli/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

namespace {

// How often a wait looks whether a pipe closed.
constexpr std::chrono::milliseconds kPipeLook{20};

volatile std::sig_atomic_t pipeClosed = 0;

extern "C" void NotePipeClosed(int) { pipeClosed = 1; }

// SIGPIPE comes to the thread whose write found the pipe closed, where a
// blocked one would stay pending for that thread alone, out of reach of the
// waits of the others: it is caught and noted instead, and the write fails
// with EPIPE.
void CatchPipeClosed()
{
    struct sigaction action {};
    action.sa_handler = NotePipeClosed;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(HangUp hangUp) : hangUp_(hangUp)
{
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGHUP);
    sigaddset(&signals_, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    CatchPipeClosed();
}

StopSignals::Signal StopSignals::Next(int milliseconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (pipeClosed != 0)
            return Signal::Stop;
        const auto left = std::max(nanoseconds::zero(), deadline - steady_clock::now());
        const auto slice = std::min<nanoseconds>(left, kPipeLook);
        const auto seconds = duration_cast<std::chrono::seconds>(slice);
        const timespec timeout{static_cast<std::time_t>(seconds.count()), static_cast<long>((slice - seconds).count())};
        if (const int signal = sigtimedwait(&signals_, nullptr, &timeout); signal > 0)
            return signal == SIGHUP && hangUp_ == HangUp::Reopens ? Signal::Reopen : Signal::Stop;
        if (errno == EAGAIN && slice == left)
            return pipeClosed != 0 ? Signal::Stop : Signal::None;
        // EINTR: some other signal's handler ran; EAGAIN: a slice of the wait is over.
    }
}
