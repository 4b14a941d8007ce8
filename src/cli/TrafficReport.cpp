/*
 * Takes --traffic and --stats out of a command's words and reports on the serial lines
 * accordingly: frames as they pass, statistics at the end. The report registers itself in a
 * process-wide pointer, through which a Watching finds it, has its line listened to and, when
 * destroyed, hands over the line's counters. Finish prints only what was handed over by then, so
 * Watching objects must be gone before it is called.
 */
#include "cli/TrafficReport.h"

#include <algorithm>

#include "serial/traffic/TrafficText.h"

namespace cli {

namespace {

// Removes every occurrence, so a flag given twice counts once and no copy is left for the command
// to parse.
bool TakeFlag(std::vector<std::string>& words, const std::string& flag)
{
    const auto found = std::ranges::remove(words, flag);
    const bool taken = found.begin() != words.end();
    words.erase(found.begin(), found.end());
    return taken;
}

// The report of the run, for the lines a command makes of its own.
TrafficReport*& Current()
{
    static TrafficReport* current = nullptr;
    return current;
}

}  // namespace

TrafficReport::TrafficReport(std::vector<std::string>& words, LineTraffic& shared, std::ostream& err)
    : shared_(shared), err_(err), traffic_(TakeFlag(words, "--traffic")), stats_(TakeFlag(words, "--stats"))
{
    Listen(shared_, {});
    Current() = this;
}

TrafficReport::~TrafficReport()
{
    Current() = nullptr;
    shared_.SetListener({});
}

// The exchanging thread writes each line whole, so that lines of other
// threads' output never cut into it.
void TrafficReport::Listen(LineTraffic& traffic, const std::string& name)
{
    if (!traffic_)
        return;
    const std::string prefix = name.empty() ? std::string() : name + "  ";
    std::ostream& err = err_;
    traffic.SetListener(
        [&err, prefix](const TrafficEvent& event) { err << prefix + traffic_text::Line(event) + "\n" << std::flush; });
}

TrafficReport::Watching::Watching(std::string name, LineTraffic& traffic)
    : name_(std::move(name)), traffic_(traffic), order_(Current() ? Current()->added_++ : 0)
{
    if (TrafficReport* report = Current())
        report->Listen(traffic_, name_);
}

TrafficReport::Watching::~Watching()
{
    traffic_.SetListener({});
    // The report may be gone by now; the statistics are then dropped.
    if (TrafficReport* report = Current())
        report->Keep({order_, name_, traffic_.Snapshot()});
}

void TrafficReport::Keep(Ended line)
{
    const std::lock_guard lock(endedGuard_);
    // Lines can end in any order: with orders 0 and 2 kept, order 1 goes in before 2.
    const auto place = std::ranges::upper_bound(ended_, line.order, {}, &Ended::order);
    ended_.insert(place, std::move(line));
}

void TrafficReport::Finish()
{
    shared_.SetListener({});
    if (!stats_)
        return;
    const LineTraffic::Statistics shared = shared_.Snapshot();
    const std::lock_guard lock(endedGuard_);
    // A command with lines of its own leaves the shared one unused.
    if (ended_.empty() || shared.line.requests > 0)
        PrintStatistics({}, shared);
    for (const Ended& line : ended_)
        PrintStatistics(line.name + " ", line.statistics);
}

void TrafficReport::PrintStatistics(const std::string& name, const LineTraffic::Statistics& statistics)
{
    // For a line A with two meters this prints "A meter 1: ...", "A meter 2: ..." and "A line:
    // ..."; with one meter just "A ...".
    if (statistics.meters.size() > 1) {
        for (const auto& [address, counters] : statistics.meters)
            err_ << name << "meter " << int{address} << ": " << counters.Summary() << "\n";
        err_ << name << "line: ";
    } else {
        err_ << name;
    }
    err_ << statistics.line.Summary() << "\n";
}

}  // namespace cli
