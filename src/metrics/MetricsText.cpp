#include "metrics/MetricsText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view kTotal = "_total";
constexpr std::size_t kSampleSize = 128;  // a sample's line with its labels, generously

// Backslash, double quote (in label values) and line feed as the formats escape them.
void AppendEscaped(std::string& text, const std::string& value, bool quoted)
{
    for (const char c : value) {
        if (c == '\\' || (quoted && c == '"'))
            text += '\\';
        if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
}

void AppendNumber(std::string& text, double value)
{
    if (std::isnan(value) || std::isinf(value)) {
        text += std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf";
        return;
    }
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, value);
    text.append(number, result.ptr);
}

void AppendLabels(std::string& text, const std::vector<prometheus::ClientMetric::Label>& labels)
{
    char separator = '{';
    for (const auto& label : labels) {
        text += separator;
        text += label.name;
        text += "=\"";
        AppendEscaped(text, label.value, true);
        text += '"';
        separator = ',';
    }
    if (!labels.empty())
        text += '}';
}

}  // namespace

std::string MetricsText(const std::vector<prometheus::MetricFamily>& families, bool openMetrics)
{
    std::string text;
    std::size_t samples = 0;
    for (const prometheus::MetricFamily& family : families)
        samples += family.metric.size();
    text.reserve(samples * kSampleSize);  // one allocation for the whole text, as a rule
    for (const prometheus::MetricFamily& family : families) {
        if (family.metric.empty())
            continue;
        const bool counter = family.type == prometheus::MetricType::Counter;
        const bool cutTotal = openMetrics && counter && family.name.ends_with(kTotal);
        const std::string name = cutTotal ? family.name.substr(0, family.name.size() - kTotal.size()) : family.name;
        text += "# HELP " + name + " ";
        AppendEscaped(text, family.help, false);
        text += "\n# TYPE " + name + (counter ? " counter\n" : " gauge\n");
        for (const prometheus::ClientMetric& metric : family.metric) {
            text += family.name;
            AppendLabels(text, metric.label);
            text += ' ';
            AppendNumber(text, counter ? metric.counter.value : metric.gauge.value);
            text += '\n';
        }
    }
    return openMetrics ? text + "# EOF\n" : text;
}
