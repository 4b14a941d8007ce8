#pragma once
#include <atomic>
#include <functional>
#include <thread>

#include "serial/TransferStatus.h"

// One background operation on its own thread. The user-interface thread polls
// IsRunning; joining once it reports false never blocks.
class WorkerThread {
public:
    using Procedure = std::function<TransferStatus()>;

    explicit WorkerThread(Procedure procedure);
    // Waits for a worker still running: the document it works on must outlive it.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool IsRunning() const { return !m_finished.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
