#pragma once
#include <string>

#include "serial/traffic/TrafficEvent.h"

// A frame of the traffic as one line of text (stderr of `vmr24ctl --traffic`,
// the traffic view's text file) and as a CSV record (UTF-8, the view's CSV file).
namespace traffic_text {

// "23:59:01.123 -> 3  03 03 01 11 00 01 D5 C4  read 0x0111"
// "23:59:01.130 <- 3  03 03 04 00 00 00 04 ...  read 0x0111 → 4  (6.8 ms)"
std::string Line(const TrafficEvent& event);

std::string CsvHeader();
// time (ISO 8601, local, ms), direction, address, bytes, meaning, round trip in ms
std::string CsvRecord(const TrafficEvent& event);

// Parts of a line, for views that lay them out in columns of their own.
std::string ClockTime(const TrafficEvent& event);  // "23:59:01.123"
std::string Hex(const TrafficEvent& event);        // "03 03 01 11 00 01 D5 C4", "-" for nothing
std::string RoundTrip(const TrafficEvent& event);  // "6.8", empty when it has none

}  // namespace traffic_text
