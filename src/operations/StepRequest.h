#pragma once
#include <condition_variable>
#include <mutex>
#include <stop_token>

// The next step of a background job, asked for by another thread: the job
// waits for the request or for its stop. A request not yet taken is not
// repeated by a second one.
class StepRequest {
public:
    void Request();
    // True when a step is due, false once the stop is requested; takes the request.
    bool Wait(std::stop_token stop);

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool requested_ = false;
};
