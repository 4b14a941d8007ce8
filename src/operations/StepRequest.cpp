/*
 * A flag under a mutex carries the request, so one made before Wait starts is kept; a stop
 * outranks it.
 */
#include "operations/StepRequest.h"

void StepRequest::Request()
{
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    changed_.notify_one();
}

bool StepRequest::Wait(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    const bool requested = changed_.wait(lock, stop, [this] { return requested_; });
    requested_ = false;
    return requested && !stop.stop_requested();
}
