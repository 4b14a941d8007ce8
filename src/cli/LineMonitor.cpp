/*
 * Runs one monitored line on a thread of its own, from opening the port to handing each reading to
 * the sink. Run opens the line if Open has not already done so, then gives MonitorLoop a local
 * sink that passes each poll to Tick and each recovery step to Recover. Both end in Follow, which
 * tells the sink only of real changes of the condition. The mutex covers nothing but the session's
 * files, because ReopenFiles may come from another thread. Tallies and unsaved meters are written
 * by the line's thread without a lock, so they are to be read after Stop has joined it.
 */
#include "cli/LineMonitor.h"

#include <algorithm>
#include <cstring>

#include "monitor/MonitorLoop.h"
#include "resources/StringTable.h"

namespace {

constexpr std::chrono::milliseconds kFirstBackOff = LineRecovery::kFirstBackOff;
constexpr std::chrono::milliseconds kLongestBackOff = LineRecovery::kLongestBackOff;

// Whole seconds, the rest cut off: 1500 ms reads "1 s".
std::string Seconds(std::chrono::milliseconds time) { return std::to_string(time.count() / 1000) + " s"; }

}  // namespace

LineMonitor::LineMonitor(const MonitorLine& line, MeterList meters, MonitorOptions options,
                         SerialLine& serialLine)
    : line_(line), meters_(std::move(meters)), options_(std::move(options)), serialLine_(serialLine),
      session_(serialLine_),
      backOff_(kFirstBackOff)
{
    options_.interval = line.interval;
}

LineMonitor::~LineMonitor() { Stop(); }

bool LineMonitor::Open()
{
    const std::lock_guard lock(files_);
    everOpened_ = session_.Start(meters_, options_, line_.port.Line());
    return everOpened_;
}

void LineMonitor::Launch(ReadingSink& sink, std::int32_t cycles)
{
    // The thread keeps a reference to the sink, which must therefore live until Stop has returned.
    thread_ = std::jthread([this, &sink, cycles](std::stop_token stop) { Run(stop, sink, cycles); });
}

void LineMonitor::Stop()
{
    // The destructor calls Stop again after an explicit one; a joined thread is no longer
    // joinable, so the second call passes over this.
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    // Only after the join, since the thread uses the session up to its last tick.
    if (session_.IsRunning())
        session_.Stop();
}

bool LineMonitor::OpenPatiently(std::stop_token stop, ReadingSink& sink)
{
    while (!Open()) {
        sink.Tell("vmr24ctl: line " + Name() + ": " + Line().OpenFailure() + "; next try in " + Seconds(backOff_));
        if (!MonitorLoop::Wait(stop, backOff_))
            return false;
        // Doubled after each failed try up to the longest wait; the message above has already
        // named the wait just served.
        backOff_ = std::min(backOff_ * 2, kLongestBackOff);
    }
    backOff_ = kFirstBackOff;
    return true;
}

void LineMonitor::Run(std::stop_token stop, ReadingSink& sink, std::int32_t cycles)
{
    if (!session_.IsRunning() && !OpenPatiently(stop, sink)) {
        finished_ = true;
        return;
    }
    struct Ticks : MonitorLoop::Sink {
        LineMonitor& line;
        ReadingSink& sink;
        std::int32_t cycles;
        std::int32_t cyclesDone = 0;
        Ticks(LineMonitor& l, ReadingSink& s, std::int32_t c) : line(l), sink(s), cycles(c) {}
        bool Take(const MeterPoll& poll, std::chrono::system_clock::time_point began) override
        {
            if (!line.Tick(poll, began, sink))
                return false;
            // The count goes up only when a cycle has ended, not on every tick. With cycles 2, the
            // first end compares 1 with 2 and goes on, the second compares 2 with 2 and ends the
            // run. With 0 the count is already 1 at the first comparison, so it does not match.
            return !line.session_.CycleEnded() || ++cyclesDone != cycles;
        }
        void Recovered(const LineRecovery::Step& step) override { line.Recover(step, sink); }
    } ticks(*this, sink, cycles);
    // A cycle is timed from the moment its first tick is let go.
    const MonitorLoop::Pace sessionPace = MonitorLoop::SessionPace(session_);
    MonitorLoop::Run(session_, ticks, stop, [this, &sessionPace](const std::stop_token& token) {
        const bool due = sessionPace(token);
        // Later ticks of the same cycle find the time set and leave it; AfterPoll clears it when
        // the cycle ends.
        if (!cycleBegan_)
            cycleBegan_ = std::chrono::steady_clock::now();
        return due;
    });
    finished_ = true;
}

std::chrono::milliseconds LineMonitor::Interval() const
{
    return std::chrono::milliseconds(MonitorSchedule::ClampInterval(line_.interval));
}

bool LineMonitor::Tick(const MeterPoll& poll, std::chrono::system_clock::time_point time, ReadingSink& sink)
{
    std::unique_lock lock(files_);
    const std::vector<MeterReading> readings = session_.Apply(poll);
    // Released before the sink is called, so that slow output does not keep ReopenFiles waiting.
    lock.unlock();
    ReportUnsaved(readings, sink);
    // A meter gets its entry with its first reading or failure; one never asked has none.
    for (const MeterReading& reading : readings)
        ++(reading.ok ? tallies_[reading.meter].readings : tallies_[reading.meter].failures);
    Follow(AfterPoll(poll), sink);
    return sink.Take(*this, poll, readings, time);
}

bool LineMonitor::ReopenFiles(ReadingSink& sink)
{
    std::unique_lock lock(files_);
    const std::vector<ReopenedFile> files = session_.ReopenFiles();
    lock.unlock();
    bool whole = true;
    for (const ReopenedFile& file : files) {
        if (file.closeError != 0)
            sink.Tell("vmr24ctl: closing " + file.path + " failed: " + std::strerror(file.closeError) +
                      "; its last rows may be lost");
        if (file.openError != 0)
            sink.Tell("vmr24ctl: cannot reopen " + file.path + ": " + std::strerror(file.openError));
        else
            sink.Tell("vmr24ctl: reopened " + file.path);
        // A file that reopened after a failed close still counts as a failure, since rows may be
        // missing from it.
        whole = whole && file.closeError == 0 && file.openError == 0;
    }
    return whole;
}

LineCondition LineMonitor::AfterPoll(const MeterPoll& poll)
{
    LineCondition condition = condition_;
    // One answered poll connects the line, and a later failed poll does not undo that; only a
    // recovery step in Recover does.
    condition.connected = condition.connected || poll.ok;
    if (session_.CycleEnded() && cycleBegan_) {
        condition.lastCycle = std::chrono::steady_clock::now() - *cycleBegan_;
        cycleBegan_.reset();
    }
    return condition;
}

// Every step but a resumption finds the line down; each reopening that opened it is counted.
void LineMonitor::Recover(const LineRecovery::Step& step, ReadingSink& sink)
{
    Tell(step, sink);
    if (step.kind == LineRecovery::Step::Kind::Resumed)
        return;  // the poll's answer has connected the line already
    LineCondition condition = condition_;
    condition.connected = false;
    condition.reopenings += step.kind == LineRecovery::Step::Kind::Reopened ? 1U : 0U;
    Follow(condition, sink);
}

void LineMonitor::Follow(const LineCondition& condition, ReadingSink& sink)
{
    if (condition == condition_)
        return;
    condition_ = condition;
    sink.Follow(*this, condition_);
}

// A line reopened again within the same outage is not told, as no branch matches it. A failed
// reopening is matched before the start of an outage, so its message gives the open failure and
// the next try.
void LineMonitor::Tell(const LineRecovery::Step& step, ReadingSink& sink)
{
    using Kind = LineRecovery::Step::Kind;
    const std::string line = "vmr24ctl: line " + Name() + ": ";
    if (step.kind == Kind::Resumed)
        sink.Tell(line + "the meters answer again");
    else if (step.kind == Kind::ReopenFailed)
        sink.Tell(line + Line().OpenFailure() + "; next try in " + Seconds(step.nextTry));
    else if (step.outageBegins && !step.loss.empty())
        sink.Tell(line + "port lost (" + step.loss + "); the line was opened anew");
    else if (step.outageBegins)
        sink.Tell(line + "no meter answered in a whole cycle; the line was opened anew");
}

// Each meter whose rows cannot be saved is told once, the file made or not.
void LineMonitor::ReportUnsaved(const std::vector<MeterReading>& readings, ReadingSink& sink)
{
    for (const MeterReading& reading : readings) {
        const bool unwritten = reading.saving == MeterReading::Saving::Unwritten;
        // The insertion comes last in the condition, so only a meter with a saving fault enters
        // the set, and its result is true just the first time.
        if ((unwritten || reading.saving == MeterReading::Saving::Unsaved) && unsaved_.insert(reading.meter).second)
            sink.Tell(std::string(strings::LoadString(unwritten ? strings::MonitorFileUnwritable : strings::SaveFileFailed)) + ": " +
                      session_.FilePath(*reading.meter));
    }
}
