#pragma once
#include <string>
#include <vector>

#include <prometheus/metric_family.h>

// The families as text with the shortest exact numbers: the Prometheus text
// format (version 0.0.4), or OpenMetrics, in which a counter's family is named
// without its _total, which its samples carry, and which ends with "# EOF".
// Written here rather than by prometheus-cpp's serializer, whose streams took
// 16 ms for 300 meters.
std::string MetricsText(const std::vector<prometheus::MetricFamily>& families, bool openMetrics);
