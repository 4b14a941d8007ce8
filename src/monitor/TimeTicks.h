#pragma once
#include <cstddef>
#include <string>
#include <vector>

class TrendGraph;

// A time label along the trend's time axis: the point it stands at and its text.
struct TimeTick {
    std::size_t point = 0;
    std::string text;
    bool operator==(const TimeTick&) const = default;
};

// Labels at round times (every 1, 2, 5, 10, 15 or 30 seconds or minutes, or 1,
// 2, 3, 6 or 12 hours, the shortest interval that gives at most maxTicks of
// them) over the points' times "hh:mm:ss", oldest first, from firstSample on.
// Each stands at the first point at or after its time, unless that point comes
// half an interval or more later (a pause of the readings); a time earlier than the
// point before it means midnight passed. Texts are "hh:mm:ss", or "hh:mm" for
// intervals of whole minutes.
std::vector<TimeTick> TimeTicksFor(const std::vector<std::string>& labels, std::size_t firstSample,
                                   std::size_t maxTicks);

// The labels of a trend graph's time axis: across the part of the plot that
// holds samples, as many as that part has room for when `acrossPlot` of them
// fit side by side across the whole plot, and at least one.
std::vector<TimeTick> TrendTimeTicks(const TrendGraph& graph, double acrossPlot);
