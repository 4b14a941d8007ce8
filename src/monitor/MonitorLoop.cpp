/*
 * Runs a session's ticks in a fixed order: wait for the pace, poll, hand the poll to the sink,
 * then let the recovery decide whether the line is opened anew.
 */
#include "monitor/MonitorLoop.h"

#include <condition_variable>
#include <mutex>

void MonitorLoop::Run(MonitorSession& session, Sink& sink, const std::stop_token& stop, const Pace& pace)
{
    session.SendStartWrite();
    sink.StartWritten();
    LineRecovery recovery(session.TicksPerCycle());
    while (pace(stop)) {
        const auto began = std::chrono::system_clock::now();
        const MeterPoll poll = session.Poll(stop);
        if (!poll.ok && stop.stop_requested())
            return;
        // Nothing in this loop calls Apply, so the schedule moves to the next meter only when the
        // sink does.
        if (!sink.Take(poll, began))
            return;
        const LineRecovery::Step step = recovery.Take(poll, session.Line().Loss(), LineRecovery::Clock::now(),
                                                      [&session] { return session.Reopen(); });
        if (step.kind != LineRecovery::Step::Kind::None)
            sink.Recovered(step);
    }
}

MonitorLoop::Pace MonitorLoop::SessionPace(const MonitorSession& session)
{
    return
        [&session](const std::stop_token& stop) { return Wait(stop, std::chrono::milliseconds(session.NextDelay())); };
}

bool MonitorLoop::Wait(const std::stop_token& stop, std::chrono::milliseconds time)
{
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // wait_for returns the predicate's value, so true means a stop; nothing notifies wakeUp, the
    // token alone ends the wait early.
    return !wakeUp.wait_for(lock, stop, time, [&stop] { return stop.stop_requested(); });
}
