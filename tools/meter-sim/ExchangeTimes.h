#pragma once
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Appends, once each request has been dealt with, the time it had arrived and
// the time its reply's last bytes were handed to the line (the arrival for a
// request nobody answers), so that a test can tell how long a meter was left
// alone after each of its replies: the loader can have sent no sooner than the
// one and had the reply no sooner than the other.
// One line per request: the bytes as the request record has them, then
// "answered" or "unanswered", then the two times in microseconds of the
// simulator's steady clock; flushed per line.
class ExchangeTimes {
public:
    using Clock = std::chrono::steady_clock;

    explicit ExchangeTimes(const std::string& path);  // an empty path records nothing

    bool Failed() const { return !path_.empty() && !file_.is_open(); }
    void Record(const std::vector<std::uint8_t>& request, bool answered, Clock::time_point arrived,
                Clock::time_point replied);

private:
    std::string path_;
    std::ofstream file_;
};
