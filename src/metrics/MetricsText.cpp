/*
 * Builds the text of a scrape by appending to a single string, without streams. MetricsText walks
 * the families and uses the same four Append functions that a source with prerendered lines calls
 * itself, in the order header, samples, end. The two formats differ here only in a counter's name
 * in its header and in the closing line.
 */
#include "metrics/MetricsText.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kTotal = "_total";
constexpr std::size_t kSampleSize = 128;  // a sample's line with its labels, generously

// Backslash, double quote (in label values) and line feed as the formats escape them.
void AppendEscaped(std::string& text, std::string_view value, bool quoted)
{
    for (const char c : value) {
        // The added backslash goes in front; the character itself follows below.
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
    // to_chars would write nan and inf, which the formats spell differently.
    if (std::isnan(value) || std::isinf(value)) {
        text += std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf";
        return;
    }
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // at most 24 characters. It writes no terminating zero, hence the append up to result.ptr.
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, value);
    text.append(number, result.ptr);
}

}  // namespace

void AppendFamilyHeader(std::string& text, std::string_view name, std::string_view help, prometheus::MetricType type,
                        bool openMetrics)
{
    // For OpenMetrics a counter x_total is announced as x. Any type but a counter is written as a
    // gauge.
    const bool counter = type == prometheus::MetricType::Counter;
    if (openMetrics && counter && name.ends_with(kTotal))
        name.remove_suffix(kTotal.size());
    text += "# HELP ";
    text += name;
    text += ' ';
    AppendEscaped(text, help, false);
    text += "\n# TYPE ";
    text += name;
    text += counter ? " counter\n" : " gauge\n";
}

void AppendLabels(std::string& text, const std::vector<prometheus::ClientMetric::Label>& labels)
{
    // The brace stands before the first label and a comma before each later one; without labels
    // neither brace is written.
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

void AppendValue(std::string& text, double value)
{
    text += ' ';
    AppendNumber(text, value);
    text += '\n';
}

void AppendEnd(std::string& text, bool openMetrics)
{
    if (openMetrics)
        text += "# EOF\n";
}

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
        AppendFamilyHeader(text, family.name, family.help, family.type, openMetrics);
        for (const prometheus::ClientMetric& metric : family.metric) {
            text += family.name;
            AppendLabels(text, metric.label);
            // ClientMetric keeps the two values in separate fields, so the family's type decides
            // which one is read.
            AppendValue(text, counter ? metric.counter.value : metric.gauge.value);
        }
    }
    AppendEnd(text, openMetrics);
    return text;
}
