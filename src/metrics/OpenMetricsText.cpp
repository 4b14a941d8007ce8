/*
 * Renders metric families as OpenMetrics text in one pass, joining each line from the strings the
 * helpers return. A family without samples leaves no trace in the text, and any type but a counter
 * is written as a gauge.
 */
#include "metrics/OpenMetricsText.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kTotal = "_total";

// Backslash, double quote (in label values) and line feed as the format escapes them.
std::string Escaped(const std::string& text, bool quoted)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || (quoted && c == '"'))
            escaped += '\\';
        // A line feed becomes a backslash and an n, so a value cannot break its line.
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return escaped;
}

std::string Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // The shortest form that reads back exactly takes at most 24 characters.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Labels(const std::vector<prometheus::ClientMetric::Label>& labels)
{
    if (labels.empty())
        return {};
    std::string text = "{";
    // A size above 1 means that a label already follows the brace, so a comma is due.
    for (const auto& label : labels)
        text += (text.size() > 1 ? "," : "") + label.name + "=\"" + Escaped(label.value, true) + "\"";
    return text + "}";
}

}  // namespace

std::string OpenMetricsText(const std::vector<prometheus::MetricFamily>& families)
{
    std::string text;
    for (const prometheus::MetricFamily& family : families) {
        if (family.metric.empty())
            continue;
        const bool counter = family.type == prometheus::MetricType::Counter;
        // x_total is cut to x for the headers and the samples get the suffix back below; a counter
        // named plain x gains it there too.
        const std::string name =
            counter && family.name.ends_with(kTotal) ? family.name.substr(0, family.name.size() - kTotal.size())
                                                     : family.name;
        text += "# TYPE " + name + (counter ? " counter\n" : " gauge\n");
        text += "# HELP " + name + " " + Escaped(family.help, false) + "\n";
        for (const prometheus::ClientMetric& metric : family.metric)
            text += name + (counter ? std::string(kTotal) : std::string()) + Labels(metric.label) + " " +
                Number(counter ? metric.counter.value : metric.gauge.value) + "\n";
    }
    return text + "# EOF\n";
}
