#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include "metrics/MetricsSource.h"
#include "monitor/LineCondition.h"
#include "serial/traffic/LineTraffic.h"

struct MeterReading;

// The latest reading of every meter of a site and the exchange counters of its
// lines, as Prometheus metric families in base units. The lines' threads
// record; the metrics server's threads collect.
//
// A meter is absent until it has been asked, its values until it first
// answered; a failed reading sets vmr24_up to 0 and keeps the last values,
// whose age vmr24_last_reading_timestamp_seconds tells. The energy is the
// meter's own counter, converted exactly; when it drops (the meter was reset)
// the drop is passed on, which Prometheus's rate() and increase() take for a
// counter reset.
//
// Each line has series of its own (label line): whether it is connected, its
// reopenings, its last cycle's duration and the interval asked between its
// cycles; vmr24_build_info names the version serving them.
//
// The text of a scrape is that of the collection (MetricsText). Each meter's
// lines are rendered when it is recorded, so that a scrape only joins them
// and writes the exchange counters and the lines' series.
class SiteMetrics : public prometheus::Collectable, public MetricsSource {
public:
    explicit SiteMetrics(std::string version);
    // The line's exchange counters are read from its traffic at each collection;
    // interval: the one its cycles are polled at.
    void AddLine(const std::string& line, LineTraffic& traffic, std::chrono::milliseconds interval);
    void Record(const std::string& line, const MeterReading& reading, std::chrono::system_clock::time_point time);
    // The line's condition as its monitor last told it; a line not added is ignored.
    void Update(const std::string& line, const LineCondition& condition);
    std::vector<prometheus::MetricFamily> Collect() const override;
    void AppendText(std::string& text, bool openMetrics) const override;

private:
    struct Sample {
        std::size_t family;
        std::string phase;  // empty: no phase label
        double value;
    };
    struct Meter {
        std::string name;
        bool up = false;
        double lastGood = 0;  // seconds since 1970
        std::vector<Sample> values;
        std::string labels;              // its label set as text, for the exchange counters
        std::vector<std::string> lines;  // its samples' lines of each reading family
    };
    using Key = std::pair<std::string, std::int32_t>;  // line, address
    using SampleVisitor = std::function<void(std::size_t family, const std::string& phase, double value)>;
    using ExchangeVisitor = std::function<void(const Key& key, const Meter& meter, double count)>;
    using LineSnapshot = std::pair<std::string, LineTraffic::Statistics>;
    struct Line {
        std::string name;
        LineTraffic* traffic;
        std::chrono::milliseconds interval;
        LineCondition condition;
        std::string labels;  // its label set as text
    };
    using LineVisitor = std::function<void(const Line& line, double value)>;

    // A meter's samples: its vmr24_up, then, once it has answered, the time
    // and the values of its last good reading.
    static void VisitSamples(const Meter& meter, const SampleVisitor& visit);
    // Its label set and its lines, after each reading.
    static void Render(const Key& key, Meter& meter);
    // The exchange counters of every line, taken at once.
    std::vector<LineSnapshot> Snapshots() const;
    // One exchange counter of every meter that has a reading, line by line.
    void VisitExchanges(const std::vector<LineSnapshot>& snapshots, std::uint64_t ExchangeCounters::*count,
                        const ExchangeVisitor& visit) const;
    void CollectReadings(std::vector<prometheus::MetricFamily>& families) const;
    void CollectExchanges(std::vector<prometheus::MetricFamily>& families) const;
    // A line's value in one of its own series; none before its first cycle ended.
    static std::optional<double> LineValue(std::size_t family, const Line& line);
    // One of the lines' own series, line by line; a line without its value is left out.
    void VisitLines(std::size_t family, const LineVisitor& visit) const;
    void CollectLines(std::vector<prometheus::MetricFamily>& families) const;
    void CollectBuildInfo(std::vector<prometheus::MetricFamily>& families) const;

    const std::string version_;
    mutable std::mutex mutex_;
    std::map<Key, Meter> meters_;
    std::vector<Line> lines_;  // in the order added
};
