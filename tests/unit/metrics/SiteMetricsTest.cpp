#include <gtest/gtest.h>

#include <map>

#include "document/Cglt30_loaderDoc.h"
#include "metrics/SiteMetrics.h"
#include "monitor/MonitorSession.h"

namespace {

// Every sample of the collection by "family address phase".
std::map<std::string, double> Samples(const SiteMetrics& metrics)
{
    std::map<std::string, double> samples;
    for (const auto& family : metrics.Collect())
        for (const auto& metric : family.metric) {
            std::string key = family.name;
            for (const auto& label : metric.label)
                if (label.name == "address" || label.name == "phase")
                    key += " " + label.value;
            samples[key] = family.type == prometheus::MetricType::Counter ? metric.counter.value : metric.gauge.value;
        }
    return samples;
}

DocumentReading Reading(Cglt30_loaderDoc& meter, bool ok, const std::string& energy, std::uint32_t unit)
{
    DocumentReading reading;
    reading.document = &meter;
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
        double joules;
    } cases[] = {
        {"1234.5", 0, 4444200000.0},
        {"99999999.9", 0, 359999999640000.0},
        {"0.1", 0, 360000.0},
        {"12.345", 1, 44442000000.0},
        {"2147483.647", 1, 7730941129200000.0},
    };
    for (const auto& c : cases) {
        Cglt30_loaderDoc meter("m", "1");
        meter.commAddress = 1;
        SiteMetrics metrics;
        metrics.Record("/dev/x", Reading(meter, true, c.energy, c.unit), std::chrono::system_clock::now());
        EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 1"), c.joules) << c.energy;
    }
}

// Until a meter first answers it has no values, not zeros; a reset meter's
// lower count is passed on, for rate() to take as a counter reset.
TEST(SiteMetrics, LeavesOutWhatTheMeterNeverGaveAndPassesAResetOn)
{
    Cglt30_loaderDoc meter("m", "7");
    meter.commAddress = 7;
    SiteMetrics metrics;
    const auto now = std::chrono::system_clock::now();
    metrics.Record("/dev/x", Reading(meter, false, "ERROR", 0), now);
    EXPECT_EQ(Samples(metrics), (std::map<std::string, double>{{"vmr24_up 7", 0}}));

    metrics.Record("/dev/x", Reading(meter, true, "1000.0", 0), now);
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 3.6e9);
    metrics.Record("/dev/x", Reading(meter, false, "ERROR", 0), now);
    EXPECT_EQ(Samples(metrics).at("vmr24_up 7"), 0);
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 3.6e9) << "the last good reading stays";
    metrics.Record("/dev/x", Reading(meter, true, "5.0", 0), now);
    EXPECT_EQ(Samples(metrics).at("vmr24_energy_joules_total 7"), 1.8e7);
    EXPECT_EQ(Samples(metrics).count("vmr24_current_amperes 7 R"), 0u) << "no current text: no sample";
}

}  // namespace
