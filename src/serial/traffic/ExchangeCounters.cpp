/*
 * Keeps running totals of exchange outcomes and reply times, fed one event at a time, and words
 * them as one line. Count raises the counters by kind and then takes in the round trip if the
 * event has one; retries come in through CountRetry instead. The minimum, mean and maximum cover
 * timed replies, which may be fewer than the replies counted.
 */
#include "serial/traffic/ExchangeCounters.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Milliseconds(std::chrono::microseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(time.count()) / 1000.0);
    return text;
}

}  // namespace

void ExchangeCounters::Count(const TrafficEvent& event)
{
    using Kind = TrafficEvent::Kind;
    switch (event.kind) {
    case Kind::Request: ++requests; break;
    // A refusal is an answer too, so it raises both exceptions and replies.
    case Kind::Exception: ++exceptions; [[fallthrough]];
    case Kind::LateUsed:
    case Kind::Reply: ++replies; break;
    case Kind::Damaged: ++damaged; break;
    case Kind::NoReply: ++timeouts; break;
    case Kind::Late: ++late; break;
    }
    if (!event.roundTrip)
        return;
    const auto rtt = *event.roundTrip;
    // The first time replaces the initial 0, which would otherwise stay the minimum for good.
    minRoundTrip_ = timedReplies_ == 0 ? rtt : std::min(minRoundTrip_, rtt);
    maxRoundTrip_ = std::max(maxRoundTrip_, rtt);
    totalRoundTrip_ += rtt;
    ++timedReplies_;
}

std::chrono::microseconds ExchangeCounters::MeanRoundTrip() const
{
    return timedReplies_ == 0 ? std::chrono::microseconds{0}
                              : totalRoundTrip_ / static_cast<std::int64_t>(timedReplies_);
}

std::string ExchangeCounters::Summary() const
{
    std::string text = std::to_string(requests) + " requests, " + std::to_string(replies) + " replies, " +
        std::to_string(timeouts) + " time-outs, " + std::to_string(damaged) + " damaged, " +
        std::to_string(exceptions) + " exceptions, " + std::to_string(retries) + " retries, " +
        std::to_string(late) + " late replies drained";
    if (timedReplies_ > 0)
        text += ", rtt " + Milliseconds(minRoundTrip_) + "/" + Milliseconds(MeanRoundTrip()) + "/" +
            Milliseconds(maxRoundTrip_) + " ms";
    return text;
}
