#include <gtest/gtest.h>

#include "serial/traffic/TrafficBuffer.h"

namespace {

TrafficEvent Frame(std::uint8_t slave)
{
    TrafficEvent event;
    event.bytes = {slave, 0x03};
    return event;
}

}  // namespace

// The viewer is woken once per take: a wake lost would leave frames unlisted
// on a line that then falls quiet, a wake per frame would flood its thread.
TEST(TrafficBuffer, WakesTheViewerOnceForEverythingBeforeItsTake)
{
    TrafficBuffer buffer(10);
    EXPECT_TRUE(buffer.Push(Frame(1)));
    EXPECT_FALSE(buffer.Push(Frame(2)));
    EXPECT_FALSE(buffer.Poke());
    EXPECT_EQ(buffer.Take().size(), 2U);

    EXPECT_TRUE(buffer.Poke());  // counters changed while nothing was listed
    EXPECT_FALSE(buffer.Push(Frame(3)));
    EXPECT_EQ(buffer.Take().size(), 1U);
    EXPECT_TRUE(buffer.Push(Frame(4)));
}

TEST(TrafficBuffer, KeepsTheNewestFramesWhenTheViewerFallsBehind)
{
    TrafficBuffer buffer(3);
    for (std::uint8_t slave = 1; slave <= 5; ++slave)
        buffer.Push(Frame(slave));
    const std::vector<TrafficEvent> taken = buffer.Take();
    ASSERT_EQ(taken.size(), 3U);
    EXPECT_EQ(taken.front().bytes.front(), 3);
    EXPECT_EQ(taken.back().bytes.front(), 5);
}
