/*
 * Renders traffic events as text, for reading and for CSV. Line and CsvRecord build on the same
 * helpers, Stamp, Hex and RoundTrip, and differ in the date, the separators and what an absent
 * round trip leaves behind. Nothing is kept between calls.
 */
#include "serial/traffic/TrafficText.h"

#include <cstdio>
#include <ctime>

#include "platform/FileSystem.h"
#include "serial/traffic/LogFile.h"

namespace {

using std::chrono::system_clock;

std::string Stamp(const TrafficEvent& event, bool withDate)
{
    const std::time_t seconds = system_clock::to_time_t(event.time);
    // The remainder is the part within the second: 1500 ms since the epoch gives 500, printed as
    // ".500".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(event.time.time_since_epoch()).count() % 1000;
    const std::tm local = files::LocalTime(seconds);
    char text[48];
    const std::size_t n = withDate ? std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local)
                                   : std::strftime(text, sizeof text, "%H:%M:%S", &local);
    // strftime returns the length without the terminator, so the fraction starts on top of it: at
    // 8 for the time alone, at 19 with the date.
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

// No field holds a quote; the meaning of a read of a run holds commas.
std::string Quoted(const std::string& field)
{
    return field.find(',') == std::string::npos ? field : "\"" + field + "\"";
}

}  // namespace

namespace traffic_text {

std::string ClockTime(const TrafficEvent& event) { return Stamp(event, false); }

std::string Hex(const TrafficEvent& event)
{
    if (event.bytes.empty())
        return "-";
    std::string text;
    for (const std::uint8_t byte : event.bytes)
        text += (text.empty() ? "" : " ") + ToHex2(byte);
    return text;
}

std::string RoundTrip(const TrafficEvent& event)
{
    if (!event.roundTrip)
        return {};
    char text[24];
    // The count is in microseconds: 6840 / 1000.0 is 6.84, printed as "6.8".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(event.roundTrip->count()) / 1000.0);
    return text;
}

std::string Line(const TrafficEvent& event)
{
    std::string line = ClockTime(event) + (event.IsSent() ? " -> " : " <- ") + std::to_string(event.address) + "  " +
        Hex(event) + "  " + event.meaning;
    if (event.roundTrip)
        line += "  (" + RoundTrip(event) + " ms)";
    return line;
}

std::string CsvHeader() { return "time,direction,address,bytes,meaning,round trip ms"; }

std::string CsvRecord(const TrafficEvent& event)
{
    // The fields keep the order of CsvHeader; without a round trip the record ends in a comma, its
    // sixth field empty.
    return Stamp(event, true) + (event.IsSent() ? ",sent," : ",received,") +
        std::to_string(event.address) + "," + Hex(event) + "," + Quoted(event.meaning) + "," + RoundTrip(event);
}

}  // namespace traffic_text
