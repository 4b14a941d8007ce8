#include "monitor/TimeTicks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CaseName.h"
#include "monitor/TrendGraph.h"

namespace {

// At one sample a second a full buffer spans 555 seconds, or 9 min 15 s; at one a minute it spans
// 9 h 15 min. The cases named after nine minutes and nine hours rest on this.
constexpr std::size_t kPoints = 556;
constexpr long kDay = 24 * 3600;

std::string Label(long seconds)
{
    // Wraps at midnight, so 86,400 seconds gives 00:00:00 again. Seconds must not be negative.
    seconds %= kDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

long At(int hours, int minutes, int seconds) { return hours * 3600L + minutes * 60L + seconds; }

// A full buffer of kPoints labels: `count` samples `step` seconds apart from
// `start`, the points before them carrying the first sample's label as the
// trend graph's do.
struct Samples {
    long start;
    long step;
    // At most kPoints: the padding is computed as an unsigned difference, which would wrap to a
    // huge size.
    std::size_t count;
};

std::vector<std::string> LabelsOf(const Samples& samples)
{
    // The padding repeats the first sample's time, so TimeTicksFor must be told where the samples
    // begin or it could label a padding point.
    std::vector<std::string> labels(kPoints - samples.count, Label(samples.start));
    for (std::size_t i = 0; i < samples.count; ++i)
        labels.push_back(Label(samples.start + static_cast<long>(i) * samples.step));
    return labels;
}

struct TicksCase {
    const char* what;
    Samples samples;
    std::size_t maxTicks;
    std::vector<TimeTick> ticks;  // points counted from the first sample
};

void PrintTo(const TicksCase& c, std::ostream* os) { *os << c.what; }

class TimeTicksTest : public testing::TestWithParam<TicksCase> {};

TEST_P(TimeTicksTest, LabelsStandAtRoundTimes)
{
    const TicksCase& c = GetParam();
    const std::size_t firstSample = kPoints - c.samples.count;
    std::vector<TimeTick> expected = c.ticks;
    // With 10 samples the first stands at point 546, so an expected tick at 2 is looked for at
    // 548.
    for (TimeTick& tick : expected)
        tick.point += firstSample;
    EXPECT_EQ(TimeTicksFor(LabelsOf(c.samples), firstSample, c.maxTicks), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TimeTicksTest,
    testing::Values(
        TicksCase{"nine seconds: every 2 s",
                  {At(10, 0, 0), 1, 10},
                  8,
                  {{0, "10:00:00"}, {2, "10:00:02"}, {4, "10:00:04"}, {6, "10:00:06"}, {8, "10:00:08"}}},
        TicksCase{"a few seconds off round: every 5 s",
                  {At(10, 0, 3), 2, 10},
                  8,
                  {{1, "10:00:05"}, {4, "10:00:10"}, {6, "10:00:15"}, {9, "10:00:20"}}},
        TicksCase{"nine minutes: every 2 min",
                  {At(10, 0, 0), 1, kPoints},
                  8,
                  {{0, "10:00"}, {120, "10:02"}, {240, "10:04"}, {360, "10:06"}, {480, "10:08"}}},
        TicksCase{"nine hours: every 2 h",
                  {At(9, 30, 30), 60, kPoints},
                  8,
                  {{30, "10:00"}, {150, "12:00"}, {270, "14:00"}, {390, "16:00"}, {510, "18:00"}}},
        TicksCase{"fewer labels fit: every 5 min", {At(10, 0, 0), 1, kPoints}, 2, {{0, "10:00"}, {300, "10:05"}}},
        TicksCase{"across midnight", {At(23, 59, 57), 1, 6}, 3, {{1, "23:59:58"}, {3, "00:00:00"}, {5, "00:00:02"}}},
        TicksCase{"one sample", {At(10, 0, 0), 1, 1}, 8, {{0, "10:00:00"}}},
        TicksCase{"one sample off round", {At(10, 0, 1), 1, 1}, 8, {{0, "10:00:01"}}}),
    NamedBy<&TicksCase::what>());

TEST(TimeTicksTest, EmptyPointsAndEmptyBufferGetNoLabels)
{
    // Placeholder texts are not times, so a buffer full of them has nothing to label.
    const std::vector<std::string> empty(kPoints, "--:--:--");
    EXPECT_TRUE(TimeTicksFor(empty, 0, 8).empty());
    EXPECT_TRUE(TimeTicksFor({}, 0, 8).empty());
}

// A round time in a pause of the readings is not put on the first point after it.
TEST(TimeTicksTest, PauseOfTheReadingsGetsNoLabel)
{
    // With labels two minutes apart, 10:02 and 10:04 fall between points 1 and 2. The next point
    // is 10:05:00, so either label there would be wrong by a minute or more.
    const std::vector<std::string> labels{"10:00:00", "10:00:01", "10:05:00", "10:05:01"};
    EXPECT_EQ(TimeTicksFor(labels, 0, 4), (std::vector<TimeTick>{{0, "10:00"}}));
}

// Readings a second apart from 10:00:00 into a trend graph of kPoints points,
// labelled across a plot that has room for ten labels.
struct AxisCase {
    const char* what;
    std::size_t readings;
    std::size_t firstSample;  // the point of the oldest reading held
    std::vector<TimeTick> ticks;
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.what; }

class TrendTimeTicksTest : public testing::TestWithParam<AxisCase> {};

// The ticks stand on the points of their times, all within the part of the
// plot that holds readings.
TEST_P(TrendTimeTicksTest, LabelThePartThatHoldsReadings)
{
    const AxisCase& c = GetParam();
    TrendGraph graph;
    graph.Init(1000, kPoints, 1);
    for (std::size_t i = 0; i < c.readings; ++i)
        graph.AddSample(0, 5.0F, Label(At(10, 0, 0) + static_cast<long>(i)));
    EXPECT_EQ(graph.FirstSamplePoint(), c.firstSample);
    const std::vector<TimeTick> ticks = TrendTimeTicks(graph, 10.0);
    EXPECT_EQ(ticks, c.ticks);
    for (const TimeTick& tick : ticks) {
        EXPECT_GE(tick.point, c.firstSample) << tick.text;
        EXPECT_EQ(graph.Labels()[tick.point].substr(0, tick.text.size()), tick.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filling, TrendTimeTicksTest,
    testing::Values(AxisCase{"one reading", 1, kPoints - 1, {{kPoints - 1, "10:00:00"}}},
                    AxisCase{"two minutes", 120, kPoints - 120, {{kPoints - 120, "10:00"}, {kPoints - 60, "10:01"}}},
                    // The oldest reading held is the 45th, 10:00:44.
                    AxisCase{"buffer full",
                             600,
                             0,
                             {{16, "10:01"},
                              {76, "10:02"},
                              {136, "10:03"},
                              {196, "10:04"},
                              {256, "10:05"},
                              {316, "10:06"},
                              {376, "10:07"},
                              {436, "10:08"},
                              {496, "10:09"}}}),
    NamedBy<&AxisCase::what>());

TEST(TrendTimeTicksTest, EmptyGraphGetsNoLabels)
{
    TrendGraph graph;
    graph.Init(1000, kPoints, 1);
    EXPECT_EQ(graph.FirstSamplePoint(), std::nullopt);
    EXPECT_TRUE(TrendTimeTicks(graph, 10.0).empty());
    graph.AddSample(0, 5.0F, "10:00:00");
    graph.Reset();
    EXPECT_TRUE(TrendTimeTicks(graph, 10.0).empty());
}

}  // namespace
