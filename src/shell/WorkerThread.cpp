#include "shell/WorkerThread.h"

WorkerThread::WorkerThread(Procedure procedure)
    : m_thread([this, procedure = std::move(procedure)] {
          procedure();
          m_finished.store(true, std::memory_order_release);
      })
{
}

WorkerThread::~WorkerThread()
{
    if (m_thread.joinable())
        m_thread.join();
}
