/*
 * Runs each job on a fresh thread, after the one before has been joined.
 */
#include "operations/BackgroundRunner.h"

BackgroundRunner::~BackgroundRunner()
{
    // The stop has to come first, or Join would wait for the job's natural end.
    RequestStop();
    Join();
}

void BackgroundRunner::Start(Job job, Finished finished)
{
    Join();
    // A stop requested before this start belongs to the job before.
    stop_ = std::stop_source();
    // Set before the thread exists; otherwise a quick job could clear it first and leave it true.
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this, stop = stop_.get_token(), job = std::move(job), finished = std::move(finished)] {
            job(stop);
            running_.store(false, std::memory_order_release);
            if (finished)
                finished();
        });
    } catch (...) {
        running_.store(false, std::memory_order_release);
        throw;
    }
}

void BackgroundRunner::RequestStop()
{
    if (IsRunning())
        stop_.request_stop();
}

void BackgroundRunner::Join()
{
    if (thread_.joinable())
        thread_.join();
}
