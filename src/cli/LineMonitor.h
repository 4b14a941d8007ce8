#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "cli/MonitorArguments.h"
#include "monitor/LineCondition.h"
#include "monitor/LineRecovery.h"
#include "monitor/MonitorSession.h"
#include "serial/exchange/SerialLine.h"

class LineMonitor;

// Where the lines' readings and news go; called from each line's thread.
class ReadingSink {
public:
    virtual ~ReadingSink() = default;
    // One tick's readings; false once they can no longer be written, which ends every line.
    virtual bool Take(const LineMonitor& line, const MeterPoll& poll, const std::vector<MeterReading>& readings,
                      std::chrono::system_clock::time_point time) = 0;
    // A line of news for stderr.
    virtual void Tell(const std::string& message) = 0;
    // The line's condition, each time it changed.
    virtual void Follow(const LineMonitor& line, const LineCondition& condition) = 0;
};

// One line of the monitor: a SerialLine and session of its own, polled on a thread
// of its own, so that a line whose gateway or meters are gone never holds up
// another. A line whose port is lost or whose meters all stay silent for a
// whole cycle is opened anew (LineRecovery), and stderr is told; the sink
// follows the line's condition (LineCondition).
class LineMonitor {
public:
    // Readings, tallies and MQTT point at them: they stay where they are.
    using MeterList = std::vector<MonitoredMeter>;
    // How each meter fared over the run.
    struct Tally {
        int readings = 0;
        int failures = 0;
    };

    // serialLine: the line's own, or the process's shared one for a monitor of one line.
    LineMonitor(const MonitorLine& line, MeterList meters, MonitorOptions options, SerialLine& serialLine);
    ~LineMonitor();
    LineMonitor(const LineMonitor&) = delete;
    LineMonitor& operator=(const LineMonitor&) = delete;

    // Opens the line; false, with the cause in Line().OpenFailure(), when it cannot.
    bool Open();
    // Polls on a thread of its own until Stop, `cycles` cycles (0: no end) or a
    // refused Take; a line not yet open is opened there first, with retries.
    void Launch(ReadingSink& sink, std::int32_t cycles);
    // Asks the thread to end after the exchange in progress, and waits for it.
    void Stop();
    bool Finished() const { return finished_; }
    // Opens the line's monitor files again by their paths, between two of its
    // rows, and tells the sink how each went; false when one could not be
    // closed whole or opened again. Any thread.
    bool ReopenFiles(ReadingSink& sink);

    const std::string& Name() const { return line_.port.device; }
    const MeterList& Meters() const { return meters_; }
    comm& Line() { return session_.Line(); }
    const std::map<const MonitoredMeter*, Tally>& Tallies() const { return tallies_; }
    const std::set<const MonitoredMeter*>& Unsaved() const { return unsaved_; }
    bool FilesComplete() const { return session_.FilesComplete(); }
    bool EverOpened() const { return everOpened_; }
    // The exchanges of this line, per meter.
    LineTraffic& Traffic() { return serialLine_.Traffic(); }
    const MonitorLine& Settings() const { return line_; }
    // Between the line's cycles, as the session keeps it.
    std::chrono::milliseconds Interval() const;

private:
    void Run(std::stop_token stop, ReadingSink& sink, std::int32_t cycles);
    // Opens the line, again and again until it opens; false on a stop.
    bool OpenPatiently(std::stop_token stop, ReadingSink& sink);
    // One tick's poll applied and handed on; false once the sink refuses it.
    bool Tick(const MeterPoll& poll, std::chrono::system_clock::time_point time, ReadingSink& sink);
    // Tells stderr of a reopening of the line, and of its meters answering again.
    void Tell(const LineRecovery::Step& step, ReadingSink& sink);
    // A step of the line's recovery told, and followed in its condition.
    void Recover(const LineRecovery::Step& step, ReadingSink& sink);
    // The condition after a tick's poll has been applied: a cycle may have ended.
    LineCondition AfterPoll(const MeterPoll& poll);
    // Tells the sink of the condition when it changed.
    void Follow(const LineCondition& condition, ReadingSink& sink);
    void ReportUnsaved(const std::vector<MeterReading>& readings, ReadingSink& sink);

    MonitorLine line_;
    MeterList meters_;
    MonitorOptions options_;
    SerialLine& serialLine_;
    MonitorSession session_;
    // Held while the session's files change: its start, its rows, their reopening.
    std::mutex files_;
    std::map<const MonitoredMeter*, Tally> tallies_;
    std::set<const MonitoredMeter*> unsaved_;
    std::atomic<bool> everOpened_{false};  // read by the thread that awaits the lines
    std::chrono::milliseconds backOff_;    // before the next try to open the line at the start
    LineCondition condition_;
    std::optional<std::chrono::steady_clock::time_point> cycleBegan_;  // the first tick's start of this cycle
    std::atomic<bool> finished_{false};
    std::jthread thread_;
};
