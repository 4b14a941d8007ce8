/*
 * Checks the progress text for a list of meters, first through the static Describe with its times
 * passed in, then through what Detail returns while a LineProgress object lives. The timed cases
 * add minutes to a fixed start instead of waiting. Expected end times are formatted in local time,
 * so they follow the zone of the machine.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/LineProgress.h"
#include "platform/FileSystem.h"

namespace {

using Clock = LineProgress::Clock;
using std::chrono::minutes;

std::string LocalClock(Clock::time_point when)
{
    const std::tm local = files::LocalTime(Clock::to_time_t(when));
    // HH:MM and its terminator take six of these eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

// The end is the time so far spread over the work done: one after another
// the done meters and the current meter's part, all at once the line's part.
TEST(LineProgress, TellsTheMeterAtWorkAndWhenTheListShouldEnd)
{
    const Clock::time_point start = Clock::from_time_t(1'700'000'000);
    using Pace = LineProgress::Pace;
    struct Case {
        Pace pace;
        std::size_t done;
        std::size_t meters;
        int permille;
        minutes elapsed;
        std::string expected;
    };
    const Pace one = Pace::OneAfterAnother, all = Pace::AllAtOnce;
    // One after another, half a meter in 1 minute makes 2 minutes each, so 30 end after 60. All at
    // once, a quarter of the work in 1 minute ends after 4. With no work done there is nothing to
    // project from, so no end is given. With all 4 done the meter number stays at 4.
    for (const Case& c : std::vector<Case>{
             {one, 0, 30, 0, minutes(0), "meter 1 of 30, 0 done"},
             {one, 0, 30, 500, minutes(1), "meter 1 of 30, 0 done, ends about " + LocalClock(start + minutes(60))},
             {one, 12, 30, 0, minutes(24), "meter 13 of 30, 12 done, ends about " + LocalClock(start + minutes(60))},
             {one, 3, 4, 1000, minutes(8), "meter 4 of 4, 3 done, ends about " + LocalClock(start + minutes(8))},
             {one, 4, 4, 0, minutes(8), "meter 4 of 4, 4 done, ends about " + LocalClock(start + minutes(8))},
             {all, 0, 30, 0, minutes(0), "0 of 30 done"},
             {all, 0, 30, 250, minutes(1), "0 of 30 done, ends about " + LocalClock(start + minutes(4))},
             {all, 29, 30, 900, minutes(9), "29 of 30 done, ends about " + LocalClock(start + minutes(10))},
         })
        EXPECT_EQ(LineProgress::Describe(c.pace, c.done, c.meters, c.permille, start, start + c.elapsed), c.expected);
}

TEST(LineProgress, ShowsOnlyWhileAListRuns)
{
    EXPECT_EQ(LineProgress::Detail(0), "");
    {
        LineProgress line(2);
        line.MeterDone();
        // Only the start is compared, because an end time taken from the real clock may follow.
        EXPECT_EQ(LineProgress::Detail(0).rfind("meter 2 of 2, 1 done", 0), 0u);
    }
    EXPECT_EQ(LineProgress::Detail(0), "");
}

}  // namespace
