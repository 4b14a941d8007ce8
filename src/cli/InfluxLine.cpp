#include "cli/InfluxLine.h"

#include "cli/ReadingFields.h"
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

}  // namespace

std::string InfluxLine(const std::string& line, const MeterReading& reading,
                       std::chrono::system_clock::time_point time)
{
    // Tags sorted by key, as InfluxDB stores them; a tag may not be empty.
    std::string text = "vmr24,address=" + std::to_string(reading.meter->address) + ",line=" + TagText(line);
    if (!reading.meter->name.empty())
        text += ",name=" + TagText(reading.meter->name);
    text += ' ';
    if (reading.ok)
        for (const auto& [key, value] : ReadingFields(reading))
            if (IsNumberText(*value))
                text += std::string(key) + '=' + *value + ',';
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return text + (reading.ok ? "up=1i " : "up=0i ") + std::to_string(nanoseconds) + '\n';
}
