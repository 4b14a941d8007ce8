#pragma once
#include <string>
#include <vector>

#include <prometheus/metric_family.h>

// The families in the OpenMetrics text format: a counter's family is named
// without its _total, which its samples carry; the text ends with "# EOF".
std::string OpenMetricsText(const std::vector<prometheus::MetricFamily>& families);
