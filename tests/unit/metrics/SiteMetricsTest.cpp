/*
 * Feeds hand-made meter readings and line conditions to SiteMetrics and checks what a scrape would
 * get from it, both as collected families and as finished text. Readings go in through Record; a
 * line is made known with AddLine and its condition told with Update. The value tests flatten
 * Collect into a map with Samples, while the text tests call AppendText. One of these holds that
 * text against what MetricsText makes of the same collection, and the others hold it against
 * literals, so a changed help line, label order or family order fails them too.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "metrics/MetricsText.h"
#include "metrics/SiteMetrics.h"
#include "monitor/MonitorSession.h"
#include "monitor/MonitoredMeter.h"
#include "serial/traffic/LineTraffic.h"

namespace {

// Every meter's sample of the collection by "family address phase".
std::map<std::string, double> Samples(const SiteMetrics& metrics)
{
    // The key leaves out the line label, so meters of one address on two lines would share an
    // entry and the later would win; the tests that look values up here record on one line only.
    std::map<std::string, double> samples;
    for (const auto& family : metrics.Collect())
        for (const auto& metric : family.metric) {
            std::string key = family.name;
            // Labels are appended in the order the metric holds them, so a lookup such as
            // "vmr24_current_amperes 7 R" relies on the address coming before the phase.
            for (const auto& label : metric.label)
                if (label.name == "address" || label.name == "phase")
                    key += " " + label.value;
            if (key == family.name)
                continue;  // a line's or the build's
            // A metric has room for a counter and a gauge alike, and only the family's type tells
            // which was filled; the other would read as its default 0.
            samples[key] = family.type == prometheus::MetricType::Counter ? metric.counter.value : metric.gauge.value;
        }
    return samples;
}

// Sets the energy text alone, so a test fills in whatever other texts it needs. The reading holds
// the meter's address, not a copy, so the meter must outlive the reading's use.
MeterReading Reading(const MonitoredMeter& meter, bool ok, const std::string& energy, std::uint32_t unit)
{
    MeterReading reading;
    reading.meter = &meter;
    reading.ok = ok;
    reading.unit = unit;
    reading.texts.energy = energy;
    return reading;
}

// The energy in joules comes from the meter's digits, so it is exact in either unit.
TEST(SiteMetrics, GivesTheEnergyInJoulesExactly)
{
    const struct {
        std::string energy;
        std::uint32_t unit;  // 0 kWh, else MWh
        // 1 kWh is 3.6e6 J and 1 MWh is 3.6e9 J, so "12.345" with unit 1 gives 12.345 * 3.6e9 =
        // 44442000000. Even the largest case, about 7.73e15, is below 2^53, so a double holds each
        // expected value exactly and EXPECT_EQ needs no tolerance.
        double joules;
    } cases[] = {
        {"1234.5", 0, 4444200000.0},
        {"99999999.9", 0, 359999999640000.0},
        {"0.1", 0, 360000.0},
        {"12.345", 1, 44442000000.0},
        {"2147483.647", 1, 7730941129200000.0},
    };
    for (const auto& c : cases) {
        const MonitoredMeter meter = MonitoredMeter::WithDefaults(1, "m");
        SiteMetrics metrics("0.1");
        metrics.Record("/dev/x", Reading(meter, true, c.energy, c.unit), std::chrono::system_clock::now());
        EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 1"), c.joules) << c.energy;
    }
}

// Until a meter first answers it has no values, not zeros; a reset meter's
// lower count is passed on, for rate() to take as a counter reset.
TEST(SiteMetrics, LeavesOutWhatTheMeterNeverGaveAndPassesAResetOn)
{
    const MonitoredMeter meter = MonitoredMeter::WithDefaults(7, "m");
    SiteMetrics metrics("0.1");
    const auto now = std::chrono::system_clock::now();
    metrics.Record("/dev/x", Reading(meter, false, "ERROR", 0), now);
    // Comparing the whole map, not one key, shows that no other sample of the meter exists yet: an
    // "ERROR" text turned into 0 would add an entry and fail here.
    EXPECT_EQ(Samples(metrics), (std::map<std::string, double>{{"vmr24_up 7", 0}}));

    metrics.Record("/dev/x", Reading(meter, true, "1000.0", 0), now);
    // 1000.0 kWh * 3.6e6 is 3.6e9 J; the 5.0 kWh recorded further down gives 1.8e7 J, a lower
    // count that must come through as it is.
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 3.6e9);
    metrics.Record("/dev/x", Reading(meter, false, "ERROR", 0), now);
    EXPECT_EQ(Samples(metrics).at("vmr24_up 7"), 0);
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 3.6e9) << "the last good reading stays";
    metrics.Record("/dev/x", Reading(meter, true, "5.0", 0), now);
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 1.8e7);
    EXPECT_EQ(Samples(metrics).count("vmr24_current_amperes 7 R"), 0u) << "no current text: no sample";
}

// The text a scrape gets is the collection's, byte for byte, in either format.
TEST(SiteMetrics, WritesTheTextOfItsCollection)
{
    // Added in this order, which is not their sorted one.
    const std::string lines[] = {"tcp:10.0.0.2:4001", "\\\\.\\COM10"};
    // One reading to record. The line is an index into both lines and traffic, and the unit is 0
    // for kWh unless a case gives another.
    struct Step {
        int line;
        std::int32_t address;
        std::string name;
        bool ok;
        std::string energy;
        std::uint32_t unit = 0;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"no reading yet", {}},
        {"a failed reading first", {{0, 7, "m", false, "ERROR"}}},
        {"the last values kept after a failure", {{0, 7, "m", true, "1000.0"}, {0, 7, "m", false, "ERROR"}}},
        {"a counter reset", {{1, 7, "m", true, "1000.0"}, {1, 7, "m", true, "5.0"}}},
        {"names needing escapes", {{1, 3, "say \"hi\"\\\nbye", true, "12.345", 1}}},
        {"meters of both lines in their orders",
         {{0, 9, "b", true, "2.5"}, {1, 12, "c", false, "ERROR"}, {0, 2, "a", true, "LLLL"}, {1, 1, "d", true, "0.1"}}},
    };
    for (const auto& c : cases) {
        SiteMetrics metrics("0.1");
        // Held by pointer, so each LineTraffic stays where it was when AddLine got it, even as the
        // vector grows.
        std::vector<std::unique_ptr<LineTraffic>> traffic;
        for (const std::string& line : lines) {
            traffic.push_back(std::make_unique<LineTraffic>());
            traffic.back()->Retrying(0);  // a broadcast: no meter's counter
            metrics.AddLine(line, *traffic.back(), std::chrono::milliseconds(1500));
        }
        // Only the second line is told a condition, so the text has to cope with one line that has
        // timed a cycle beside one that has not.
        metrics.Update(lines[1], {true, 3, std::chrono::duration<double>(0.25)});
        // Readings point at their meters, so each meter sits on the heap, where a growing vector
        // does not move it, and lives until the texts are compared.
        std::vector<std::unique_ptr<MonitoredMeter>> meters;
        for (const Step& step : c.steps) {
            meters.push_back(std::make_unique<MonitoredMeter>(MonitoredMeter::WithDefaults(step.address, step.name)));
            MeterReading reading = Reading(*meters.back(), step.ok, step.energy, step.unit);
            // A plain number, a text that is no number and a negative number, so one reading
            // brings all three to the writer.
            reading.texts.current = {"10.925", "LLLL", "-0.5"};
            reading.texts.frequency = "50.0";
            traffic[static_cast<std::size_t>(step.line)]->Retrying(static_cast<std::uint8_t>(step.address));
            metrics.Record(lines[step.line], reading, std::chrono::system_clock::time_point(std::chrono::seconds(17)));
        }
        for (const bool openMetrics : {false, true}) {
            std::string text;
            metrics.AppendText(text, openMetrics);
            // Nothing is recorded between the two calls, so both sides describe the same state and
            // a difference can only come from how the text is written.
            EXPECT_EQ(text, MetricsText(metrics.Collect(), openMetrics))
                << c.what << (openMetrics ? ", OpenMetrics" : "");
        }
    }
}

// Label values escape a backslash, a double quote and a line feed.
TEST(SiteMetrics, EscapesItsLabelValues)
{
    const MonitoredMeter meter = MonitoredMeter::WithDefaults(3, "say \"hi\"\\\nbye");
    SiteMetrics metrics("0.1");
    // A failed first reading leaves the meter with its up sample alone, which keeps the expected
    // text short.
    metrics.Record("\\\\.\\COM10", Reading(meter, false, "ERROR", 0), std::chrono::system_clock::now());
    std::string text;
    metrics.AppendText(text, true);
    EXPECT_EQ(text,
              "# HELP vmr24_up 1 when the meter's last reading succeeded, else 0\n"
              "# TYPE vmr24_up gauge\n"
              "vmr24_up{address=\"3\",line=\"\\\\\\\\.\\\\COM10\",name=\"say \\\"hi\\\"\\\\\\nbye\"} 0\n"
              "# HELP vmr24_build_info The version of vmr24ctl serving these metrics, in its label; always 1\n"
              "# TYPE vmr24_build_info gauge\n"
              "vmr24_build_info{version=\"0.1\"} 1\n"
              "# EOF\n");
}

}  // namespace

// Each line's own series follow the condition its monitor last told; a cycle's
// duration appears once one has ended, and a line never added gets none.
TEST(SiteMetrics, WritesEachLinesSeries)
{
    const std::string line = "tcp:10.0.0.2:4001";
    const std::string header =
        "# HELP vmr24_line_connected 1 from a meter's answer on the line until the line is lost or a whole cycle "
        "goes unanswered, else 0\n"
        "# TYPE vmr24_line_connected gauge\n";
    const std::string reconnects = "# HELP vmr24_line_reconnects_total Times the line was opened anew after it was "
                                   "lost or fell silent\n"
                                   "# TYPE vmr24_line_reconnects_total counter\n";
    // Expected only together with its sample: until a cycle has ended the whole family is missing,
    // help and type lines included.
    const std::string cycle = "# HELP vmr24_line_cycle_seconds Duration of the line's last whole polling cycle, the "
                              "interval after it left out\n"
                              "# TYPE vmr24_line_cycle_seconds gauge\n";
    // The 60000 ms given to AddLine below come out in seconds. No case changes them, so the sample
    // is part of the constant.
    const std::string interval = "# HELP vmr24_line_interval_seconds Interval asked between the line's polling "
                                 "cycles\n"
                                 "# TYPE vmr24_line_interval_seconds gauge\n"
                                 "vmr24_line_interval_seconds{line=\"tcp:10.0.0.2:4001\"} 60\n";
    const std::string buildInfo =
        "# HELP vmr24_build_info The version of vmr24ctl serving these metrics, in its label; always 1\n"
        "# TYPE vmr24_build_info gauge\n"
        "vmr24_build_info{version=\"1.2.3\"} 1\n";
    const auto samples = [&line](const std::string& family, const std::string& value) {
        return family + "{line=\"" + line + "\"} " + value + "\n";
    };
    const struct {
        const char* what;
        std::string updated;
        LineCondition condition;
        std::string text;
    } cases[] = {
        {"not yet answered", line, {},
         header + samples("vmr24_line_connected", "0") + reconnects + samples("vmr24_line_reconnects_total", "0") +
             interval + buildInfo},
        {"answering, a cycle timed", line, {true, 0, std::chrono::duration<double>(0.25)},
         header + samples("vmr24_line_connected", "1") + reconnects + samples("vmr24_line_reconnects_total", "0") +
             cycle + samples("vmr24_line_cycle_seconds", "0.25") + interval + buildInfo},
        {"down after two reopenings", line, {false, 2, std::chrono::duration<double>(3.5)},
         header + samples("vmr24_line_connected", "0") + reconnects + samples("vmr24_line_reconnects_total", "2") +
             cycle + samples("vmr24_line_cycle_seconds", "3.5") + interval + buildInfo},
        {"another line's news", "/dev/ttyUSB9", {true, 5, std::chrono::duration<double>(1)},
         header + samples("vmr24_line_connected", "0") + reconnects + samples("vmr24_line_reconnects_total", "0") +
             interval + buildInfo},
    };
    for (const auto& c : cases) {
        SiteMetrics metrics("1.2.3");
        // No meter is recorded, so the text holds the line families and the build's alone.
        LineTraffic traffic;
        metrics.AddLine(line, traffic, std::chrono::milliseconds(60000));
        // The name may be one that AddLine never got; the text must then equal that of a line with
        // no news at all.
        metrics.Update(c.updated, c.condition);
        std::string text;
        metrics.AppendText(text, false);
        EXPECT_EQ(text, c.text) << c.what;
    }
}
