#include "serial/LineSync.h"

#include "serial/ResyncRead.h"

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
