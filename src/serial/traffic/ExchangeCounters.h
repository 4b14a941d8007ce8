#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "serial/traffic/TrafficEvent.h"

// What happened to the exchanges with one meter, or with all on a line.
class ExchangeCounters {
public:
    std::uint64_t requests = 0;
    std::uint64_t replies = 0;  // answers, refusals included
    std::uint64_t timeouts = 0;
    std::uint64_t damaged = 0;
    std::uint64_t exceptions = 0;
    std::uint64_t retries = 0;  // a request sent again after it brought no usable reply
    std::uint64_t late = 0;     // frames drained because no request in progress owed them

    void Count(const TrafficEvent& event);
    void CountRetry() { ++retries; }

    // Round trips of the replies, in microseconds; all zero before the first.
    std::chrono::microseconds MinRoundTrip() const { return minRoundTrip_; }
    std::chrono::microseconds MeanRoundTrip() const;
    std::chrono::microseconds MaxRoundTrip() const { return maxRoundTrip_; }

    // "290 requests, 290 replies, 0 time-outs, 0 damaged, 0 exceptions,
    // 0 retries, 0 late replies drained, rtt 6.8/7.1/9.4 ms"
    std::string Summary() const;

private:
    std::uint64_t timedReplies_ = 0;
    std::chrono::microseconds minRoundTrip_{0};
    std::chrono::microseconds maxRoundTrip_{0};
    std::chrono::microseconds totalRoundTrip_{0};
};
