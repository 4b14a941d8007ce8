/*
 * Appends one text line per request to a file opened once at construction; if the path is empty or
 * the open fails, recording does nothing.
 */
#include "ExchangeTimes.h"

#include "serial/traffic/LogFile.h"

ExchangeTimes::ExchangeTimes(const std::string& path) : path_(path)
{
    // Appending lets a reader truncate the file to start afresh, as with the request record.
    if (!path_.empty())
        file_.open(path_, std::ios::out | std::ios::app);
}

void ExchangeTimes::Record(const std::vector<std::uint8_t>& request, bool answered, Clock::time_point arrived,
                           Clock::time_point replied)
{
    if (!file_.is_open())
        return;
    // The steady clock's epoch is arbitrary, so only differences between these counts mean
    // anything.
    const auto micros = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    };
    // Each byte brings its own trailing space, so the outcome word can follow directly.
    for (std::uint8_t byte : request)
        file_ << ToHex2(byte) << ' ';
    file_ << (answered ? "answered " : "unanswered ") << micros(arrived) << ' ' << micros(replied) << '\n'
          << std::flush;
}
