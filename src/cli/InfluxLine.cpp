#include "cli/InfluxLine.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "monitor/MonitorSession.h"

namespace {

// A tag's key or value: commas, equals signs and blanks would end it, and a
// backslash would escape what follows. The protocol has no escape for a line
// end, so control characters become blanks.
std::string TagText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
        if (c == ',' || c == '=' || c == ' ' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// What stands in for a number ("LLLL", "HHHH", "ERROR") is no field value.
bool IsNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return error == std::errc{} && stop == end && std::isfinite(value);
}

// The fields by the CSV's column names, in the CSV's order.
std::vector<std::pair<const char*, const std::string*>> Fields(const DocumentReading& reading)
{
    const MonitorTexts& texts = reading.texts;
    return {{reading.unit == 0 ? "energy_kwh" : "energy_mwh", &texts.energy},
            {"active_power_kw", &texts.activePower},
            {"reactive_power_kvar", &texts.reactivePower},
            {"current_r_a", &texts.current[0]},
            {"current_s_a", &texts.current[1]},
            {"current_t_a", &texts.current[2]},
            {"voltage_r_v", &texts.voltage[0]},
            {"voltage_s_v", &texts.voltage[1]},
            {"voltage_t_v", &texts.voltage[2]},
            {"power_factor", &texts.powerFactor},
            {"frequency_hz", &texts.frequency},
            {"co2_kg", &texts.co2}};
}

}  // namespace

std::string InfluxLine(const std::string& line, const DocumentReading& reading,
                       std::chrono::system_clock::time_point time)
{
    // Tags sorted by key, as InfluxDB stores them; a tag may not be empty.
    std::string text = "vmr24,address=" + std::to_string(reading.document->commAddress) + ",line=" + TagText(line);
    if (!reading.document->deviceName.empty())
        text += ",name=" + TagText(reading.document->deviceName);
    text += ' ';
    if (reading.ok)
        for (const auto& [key, value] : Fields(reading))
            if (IsNumber(*value))
                text += std::string(key) + '=' + *value + ',';
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return text + (reading.ok ? "up=1i " : "up=0i ") + std::to_string(nanoseconds) + '\n';
}
