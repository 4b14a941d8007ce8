#pragma once
#include <chrono>
#include <functional>
#include <stop_token>

#include "monitor/LineRecovery.h"
#include "monitor/MonitorSession.h"

// The one loop under every monitor (the window's, the line window's and the
// command-line tool's): the write that takes the meters out of setting mode,
// then a tick each time the pace lets one go, each poll handed to a sink,
// until a stop or the sink ends it. A line whose port was lost or whose
// meters all fell silent is opened anew (LineRecovery), and the sink is told.
// It runs on the caller's thread, which is never a window's.
class MonitorLoop {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void StartWritten() {}
        // One tick's poll and when the tick began; false ends the loop.
        virtual bool Take(const MeterPoll& poll, std::chrono::system_clock::time_point began) = 0;
        // The line was opened anew, would not open, or answers again; after the poll's Take.
        virtual void Recovered(const LineRecovery::Step& step) = 0;
    };
    // Waits until the next tick is due; false once the loop is to end (a stop).
    using Pace = std::function<bool(const std::stop_token& stop)>;

    // A poll cut short by a stop says nothing about the meter: it ends the
    // loop unseen by the sink.
    static void Run(MonitorSession& session, Sink& sink, const std::stop_token& stop, const Pace& pace);
    // The session's own pace: the delay it asks for after each tick.
    static Pace SessionPace(const MonitorSession& session);
    // Waits the time, or less once stop is requested; false on a stop.
    static bool Wait(const std::stop_token& stop, std::chrono::milliseconds time);
};
