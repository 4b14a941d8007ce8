/*
 * Chooses round clock times for the trend's time axis and ties each to a point of the graph.
 * TrendTimeTicks works out how many labels the filled part can hold and passes that limit to
 * TimeTicksFor. There the point labels become ascending seconds, the interval is chosen, and one
 * forward walk matches round times to points. Seconds run on past midnight throughout and are
 * folded back into one day only when the text is made.
 */
#include "monitor/TimeTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "monitor/TrendGraph.h"

namespace {

constexpr long kMinute = 60;
constexpr long kHour = 60 * kMinute;
constexpr long kDay = 24 * kHour;
// Must stay ascending, because the search takes the first interval that gives few enough times.
constexpr std::array<long, 17> kIntervals{1,       2,           5,           10,           15,           30,
                                          kMinute, 2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                                          kHour,   2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour};

// Reads two characters at a fixed offset, so the caller checks the label's length first. Both must
// be used up: "7:" gives none, as does a value at the limit, such as 60 minutes.
std::optional<long> Field(const std::string& label, std::size_t at, long limit)
{
    long value = 0;
    const char* first = label.data() + at;
    const auto [end, error] = std::from_chars(first, first + 2, value);
    if (error != std::errc{} || end != first + 2 || value >= limit)
        return std::nullopt;
    return value;
}

// Seconds since midnight of "hh:mm:ss"; none for an empty point's label.
std::optional<long> SecondsOf(const std::string& label)
{
    if (label.size() != 8 || label[2] != ':' || label[5] != ':')
        return std::nullopt;
    const std::optional<long> hours = Field(label, 0, 24);
    const std::optional<long> minutes = Field(label, 3, 60);
    const std::optional<long> seconds = Field(label, 6, 60);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return *hours * kHour + *minutes * kMinute + *seconds;
}

struct PointTime {
    std::size_t point;
    long seconds;  // counted on across midnight
};

std::vector<PointTime> TimesOf(const std::vector<std::string>& labels, std::size_t firstSample)
{
    std::vector<PointTime> times;
    long day = 0;
    for (std::size_t point = firstSample; point < labels.size(); ++point) {
        const std::optional<long> seconds = SecondsOf(labels[point]);
        if (!seconds)
            continue;
        // After 23:59:58 (86398) a label of 00:00:01 is smaller, so a day is added and it becomes
        // 86401. Equal times do not count as midnight.
        if (!times.empty() && *seconds + day < times.back().seconds)
            day += kDay;
        times.push_back({point, *seconds + day});
    }
    return times;
}

long FloorTo(long value, long interval) { return value / interval * interval; }

// Counts the multiples of interval from first to last, both included. For 7 to 31 by 10, from is
// 10 and the last multiple 30, which makes 3; for 11 to 14, from is 20 and the count 0.
std::size_t RoundTimesWithin(long first, long last, long interval)
{
    const long from = FloorTo(first + interval - 1, interval);
    return from > last ? 0 : static_cast<std::size_t>((FloorTo(last, interval) - from) / interval + 1);
}

std::string TextOf(long seconds, bool withSeconds)
{
    seconds %= kDay;
    char text[16];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / kHour, seconds % kHour / kMinute,
                      seconds % kMinute);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / kHour, seconds % kHour / kMinute);
    return text;
}

}  // namespace

std::vector<TimeTick> TimeTicksFor(const std::vector<std::string>& labels, std::size_t firstSample,
                                   std::size_t maxTicks)
{
    const std::vector<PointTime> times = TimesOf(labels, firstSample);
    if (times.empty() || maxTicks == 0)
        return {};
    const long first = times.front().seconds;
    const long last = times.back().seconds;
    std::size_t choice = 0;
    // For 0 to 100 seconds and at most 5 ticks, 15 seconds still gives 7 times and 30 gives 4, so
    // 30 is taken. The longest interval is kept even if it gives too many.
    while (choice + 1 < kIntervals.size() && RoundTimesWithin(first, last, kIntervals[choice]) > maxTicks)
        ++choice;
    const long interval = kIntervals[choice];

    std::vector<TimeTick> ticks;
    auto at = times.begin();
    // The inner search needs no end check, because time never exceeds the last point's seconds.
    // With an interval of 10, a point at 24 can carry the label for 20, but one at 25 cannot.
    for (long time = FloorTo(first + interval - 1, interval); time <= last; time += interval) {
        while (at->seconds < time)
            ++at;
        // A time within a pause of the readings is not put on the point after it.
        if (2 * (at->seconds - time) < interval)
            ticks.push_back({at->point, TextOf(time, interval < kMinute)});
        // Leaves times out only when even 12 hours gives too many.
        if (ticks.size() == maxTicks)
            break;
    }
    return ticks;
}

std::vector<TimeTick> TrendTimeTicks(const TrendGraph& graph, double acrossPlot)
{
    const std::vector<std::string>& labels = graph.Labels();
    const std::optional<std::size_t> firstSample = graph.FirstSamplePoint();
    // A single point would make lastIndex 0, and the share below would divide by it.
    if (!firstSample || labels.size() < 2)
        return {};
    const auto lastIndex = static_cast<double>(labels.size() - 1);
    const double filled = (lastIndex - static_cast<double>(*firstSample)) / lastIndex;
    // With 101 points, the first sample at 76 and room for 10 labels, 0.24 of the plot is filled
    // and 2.4 is cut to 2.
    const auto fitting = static_cast<std::size_t>(std::max(1.0, filled * acrossPlot));
    return TimeTicksFor(labels, *firstSample, fitting);
}
