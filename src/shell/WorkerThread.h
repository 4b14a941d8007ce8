#pragma once
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

#include "serial/TransferStatus.h"

// One background operation on its own thread. The user-interface thread polls
// IsRunning; joining once it reports false never blocks.
class WorkerThread {
public:
    using Procedure = std::function<TransferStatus(std::stop_token)>;

    explicit WorkerThread(Procedure procedure);
    // Asks a worker still running to stop and waits for it: the document it works on must outlive it.
    ~WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool IsRunning() const { return !m_finished.load(std::memory_order_acquire); }
    void RequestStop() { m_thread.request_stop(); }

private:
    std::atomic<bool> m_finished{false};
    std::jthread m_thread;
};
