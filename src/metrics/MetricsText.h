#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <prometheus/metric_family.h>

// The families as text with the shortest exact numbers: the Prometheus text
// format (version 0.0.4), or OpenMetrics, in which a counter's family is named
// without its _total, which its samples carry, and which ends with "# EOF".
// Written here rather than by prometheus-cpp's serializer, whose streams took
// 16 ms for 300 meters.
std::string MetricsText(const std::vector<prometheus::MetricFamily>& families, bool openMetrics);

// The parts of that text, for a source that keeps its samples' lines rendered
// between scrapes. A sample's line is its family's name, its labels and its value.
void AppendFamilyHeader(std::string& text, std::string_view name, std::string_view help, prometheus::MetricType type,
                        bool openMetrics);
void AppendLabels(std::string& text, const std::vector<prometheus::ClientMetric::Label>& labels);
void AppendValue(std::string& text, double value);
void AppendEnd(std::string& text, bool openMetrics);
