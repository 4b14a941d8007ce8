#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

struct DocumentReading;
class LineTraffic;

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
class SiteMetrics : public prometheus::Collectable {
public:
    // The line's exchange counters are read from its traffic at each collection.
    void AddLine(const std::string& line, LineTraffic& traffic);
    void Record(const std::string& line, const DocumentReading& reading, std::chrono::system_clock::time_point time);
    std::vector<prometheus::MetricFamily> Collect() const override;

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
    };
    using Key = std::pair<std::string, std::int32_t>;  // line, address

    void CollectReadings(std::vector<prometheus::MetricFamily>& families) const;
    void CollectExchanges(std::vector<prometheus::MetricFamily>& families) const;

    mutable std::mutex mutex_;
    std::map<Key, Meter> meters_;
    std::vector<std::pair<std::string, LineTraffic*>> lines_;
};
