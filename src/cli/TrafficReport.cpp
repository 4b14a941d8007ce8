#include "cli/TrafficReport.h"

#include <algorithm>

#include "serial/LineTraffic.h"
#include "serial/TrafficText.h"

namespace cli {

namespace {

bool TakeFlag(std::vector<std::string>& words, const std::string& flag)
{
    const auto found = std::ranges::remove(words, flag);
    const bool taken = found.begin() != words.end();
    words.erase(found.begin(), found.end());
    return taken;
}

}  // namespace

TrafficReport::TrafficReport(std::vector<std::string>& words, LineTraffic& traffic, std::ostream& err)
    : traffic_(traffic), err_(err), stats_(TakeFlag(words, "--stats"))
{
    if (!TakeFlag(words, "--traffic"))
        return;
    // The exchanging thread writes each line whole, so that lines of other
    // threads' output never cut into it.
    traffic_.SetListener([&err](const TrafficEvent& event) { err << traffic_text::Line(event) + "\n" << std::flush; });
    listening_ = true;
}

TrafficReport::~TrafficReport()
{
    if (listening_)
        traffic_.SetListener({});
}

void TrafficReport::Finish()
{
    if (listening_)
        traffic_.SetListener({});
    listening_ = false;
    if (!stats_)
        return;
    const auto statistics = traffic_.Snapshot();
    if (statistics.meters.size() > 1) {
        for (const auto& [address, counters] : statistics.meters)
            err_ << "meter " << int{address} << ": " << counters.Summary() << "\n";
        err_ << "line: ";
    }
    err_ << statistics.line.Summary() << "\n";
}

}  // namespace cli
