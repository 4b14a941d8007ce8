/*
 * Steps an index round the address list; whether the last step wrapped decides which of the two
 * pauses follows.
 */
#include "monitor/MonitorSchedule.h"

#include <algorithm>

std::int32_t MonitorSchedule::ClampInterval(std::int32_t interval)
{
    return std::clamp(interval, kShortestInterval, kLongestInterval);
}

void MonitorSchedule::Begin(std::vector<std::int32_t> addresses, std::int32_t interval, int betweenMeters)
{
    betweenMeters_ = betweenMeters;
    addresses_ = std::move(addresses);
    index_ = 0;
    interval_ = ClampInterval(interval);
    cycleEnded_ = false;
}

std::uint8_t MonitorSchedule::CurrentAddress() const
{
    // Needs a non-empty list; address 257 gives slave 1.
    return static_cast<std::uint8_t>(addresses_[index_] & 0xFF);
}

void MonitorSchedule::Advance()
{
    ++index_;
    // With three addresses, the third Advance makes index_ 3, which ends the cycle.
    cycleEnded_ = index_ == addresses_.size();
    if (cycleEnded_)
        index_ = 0;
}

int MonitorSchedule::NextDelay() const { return cycleEnded_ ? interval_ : betweenMeters_; }
