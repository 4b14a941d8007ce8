#pragma once
#include <string>

// What the metrics server serves: the whole text of a scrape.
class MetricsSource {
public:
    virtual ~MetricsSource() = default;
    // Appends the Prometheus text format, or OpenMetrics (see MetricsText).
    virtual void AppendText(std::string& text, bool openMetrics) const = 0;
};
