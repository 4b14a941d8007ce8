/*
 * Spaces out calls of a function with an elapsed clock and a single-shot timer.
 */
#include "shell/PacedCall.h"

#include <utility>

PacedCall::PacedCall(int intervalMs, std::function<void()> call, QObject* parent)
    : QObject(parent), m_intervalMs(intervalMs), m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PacedCall::Run);
}

void PacedCall::Request()
{
    if (m_timer.isActive())
        return;
    // With an interval of 500 and a run 200 ms ago, the timer gets 300. Before the first run the
    // wait is 0.
    const qint64 wait = m_sinceRun.isValid() ? m_intervalMs - m_sinceRun.elapsed() : 0;
    if (wait > 0)
        m_timer.start(static_cast<int>(wait));
    else
        Run();
}

void PacedCall::Run()
{
    m_sinceRun.start();
    m_call();
}
