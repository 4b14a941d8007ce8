/*
 * Checks the progress text of a running job: the percentage done and, once it can be estimated,
 * the clock time at which the job should end. One table drives ProgressShareText with a count, a
 * total and an elapsed time, and LocalClock builds the expected end time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "operations/ProgressShare.h"
#include "platform/FileSystem.h"

namespace {

using Clock = std::chrono::system_clock;
using std::chrono::seconds;

// Goes through local time, so the expected text fits whatever time zone the test runs in.
std::string LocalClock(Clock::time_point when)
{
    const std::tm local = files::LocalTime(Clock::to_time_t(when));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The end is the time so far spread over the share done, once that is a whole
// percent; the share is cut to a whole percent and never shows more than all of it.
TEST(ProgressShare, TellsTheShareDoneAndWhenTheJobShouldEnd)
{
    const Clock::time_point start = Clock::from_time_t(1'700'000'000);
    struct Case {
        const char* what;
        std::int64_t done;
        std::int64_t total;
        seconds elapsed;
        std::string expected;
    };
    const std::string endsAt = "  終了予定 ";
    // The end uses the exact share, not the one shown: 1 of 8 after 10 s gives 80 s, where the 12
    // % shown would give 83 s. A count of 310 of 300 is held to the total, so the end stays at 75
    // s. A total of 0 or a negative count reads as 0 %, with no end time.
    for (const Case& c : std::vector<Case>{
             {"nothing done yet", 0, 300, seconds(5), "0 %"},
             {"less than a percent done", 2, 300, seconds(5), "0 %"},
             {"no time gone yet", 10, 300, seconds(0), "3 %"},
             {"half done", 150, 300, seconds(40), "50 %" + endsAt + LocalClock(start + seconds(80))},
             {"a share cut to its percent", 1, 8, seconds(10), "12 %" + endsAt + LocalClock(start + seconds(80))},
             {"all done", 300, 300, seconds(75), "100 %" + endsAt + LocalClock(start + seconds(75))},
             {"counted beyond the total", 310, 300, seconds(75), "100 %" + endsAt + LocalClock(start + seconds(75))},
             {"a total of 0", 0, 0, seconds(5), "0 %"},
             {"counted against a total of 0", 4, 0, seconds(5), "0 %"},
             {"a count taken back below 0", -5, 300, seconds(5), "0 %"},
         })
        EXPECT_EQ(ProgressShareText(c.done, c.total, start, start + c.elapsed), c.expected) << c.what;
}

}  // namespace
