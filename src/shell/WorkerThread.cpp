/*
 * Runs the procedure, drops its returned status, then sets the finished flag.
 */
#include "shell/WorkerThread.h"

WorkerThread::WorkerThread(Procedure procedure)
    : m_thread([this, procedure = std::move(procedure)](std::stop_token stop) {
          procedure(std::move(stop));
          m_finished.store(true, std::memory_order_release);
      })
{}
