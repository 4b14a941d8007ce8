/*
 * Keeps, by slave number, who owes an answer and which frames were heard, and marks intervals in
 * doubt. It does no input or output: the caller reports events, then asks. Nothing here locks, so
 * calls must not overlap.
 */
#include "serial/exchange/LineSync.h"

#include <algorithm>

#include "serial/exchange/ResyncRead.h"

void LineSync::LoseStep(std::uint8_t slave, std::vector<std::uint8_t> owedRequest)
{
    if (slave == kBroadcast)
        return;  // nobody answers a broadcast
    outOfStep_[slave] = true;
    // Only the latest request is remembered: an older one's answer is simply discarded.
    owed_[slave] = std::move(owedRequest);
}

void LineSync::BackInStep(std::uint8_t slave)
{
    outOfStep_[slave] = false;
    owed_[slave].clear();
}

std::uint8_t LineSync::NextResyncCount()
{
    const std::uint8_t count = resync::kCounts[nextResync_];
    nextResync_ = (nextResync_ + 1) % resync::kCounts.size();
    return count;
}

void LineSync::Proven(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& request,
                      Clock::time_point at)
{
    // Replaces the meter's whole list, so older frames stop counting as possible copies. The frame
    // must hold at least one byte.
    heard_[frame[0]] = {{frame, request, at}};
}

void LineSync::Heard(const std::vector<std::uint8_t>& frame, Clock::time_point at)
{
    heard_[frame[0]].push_back({frame, {}, at});
}

bool LineSync::MayBeCopy(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& request,
                         Clock::time_point since) const
{
    if (frame.empty())
        return false;
    const auto& heard = heard_[frame[0]];
    return std::any_of(heard.begin(), heard.end(), [&](const HeardFrame& h) {
        return h.at >= since && h.bytes == frame && (h.answered.empty() || h.answered != request);
    });
}

bool LineSync::IsClean(std::uint64_t first, std::uint64_t last) const
{
    // The first doubtful interval from `first` on decides: with 3 and 7 in doubt, 4 to 6 passes
    // and 4 to 7 does not.
    const auto doubt = doubtful_.lower_bound(first);
    return doubt == doubtful_.end() || *doubt > last;
}
