#pragma once
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

// Runs background work, one job at a time, on a thread of its own. The job
// polls the stop token it is given; a stop may be requested by the thread
// that starts the jobs or by the job itself. When the job returns, `finished` is called on its
// thread: a window hands it on to its own thread from there. Destruction
// stops a running job and waits for it.
class BackgroundRunner {
public:
    using Job = std::function<void(std::stop_token stop)>;
    using Finished = std::function<void()>;

    BackgroundRunner() = default;
    ~BackgroundRunner();
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;

    // Waits for the previous job, then starts `job` with a stop token of its own.
    // Throws std::system_error when no thread can be started.
    void Start(Job job, Finished finished = {});
    // Asks the running job to stop. Without one it changes nothing: neither the
    // next job nor the token a finished one left behind (a document keeps it).
    void RequestStop();
    // Waits until the job and its finished notification have returned. Never
    // call it from the job.
    void Join();
    // True from Start until the job has returned; false before its finished
    // notification is called.
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }

private:
    std::stop_source stop_{std::nostopstate};
    std::atomic<bool> running_{false};
    std::thread thread_;
};
