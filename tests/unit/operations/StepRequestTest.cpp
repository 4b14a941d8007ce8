/*
 * Exercises StepRequest, a one-place signal between threads: Request leaves a step pending, Wait
 * takes it and returns true, or returns false once its token is stopped. The last test runs it
 * both ways between the test and a real job.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "operations/BackgroundRunner.h"
#include "operations/StepRequest.h"

namespace {

TEST(StepRequest, ARequestMadeBeforeTheWaitIsTaken)
{
    StepRequest request;
    request.Request();
    request.Request();  // not yet taken: still one step
    std::stop_source stop;
    EXPECT_TRUE(request.Wait(stop.get_token()));
    // Stopped before the second Wait, which would otherwise block for good with no request left.
    stop.request_stop();
    EXPECT_FALSE(request.Wait(stop.get_token()));
}

TEST(StepRequest, AStopEndsTheWaitAndDropsARequest)
{
    StepRequest request;
    std::stop_source stop;
    request.Request();
    stop.request_stop();
    EXPECT_FALSE(request.Wait(stop.get_token()));
    EXPECT_FALSE(request.Wait(stop.get_token()));
}

// The job steps once per request and ends at its stop.
TEST(StepRequest, WakesAWaitingJob)
{
    StepRequest request;
    // The way back: the job signals each finished step, so the count is read only after it was
    // raised.
    StepRequest stepped;
    std::atomic<int> steps{0};
    // Declared after all that the job uses, so that a failed ASSERT, which returns early, destroys
    // the runner first.
    BackgroundRunner runner;
    runner.Start([&](const std::stop_token& stop) {
        while (request.Wait(stop)) {
            ++steps;
            stepped.Request();
        }
    });
    std::stop_source never;
    for (int step = 1; step <= 3; ++step) {
        request.Request();
        ASSERT_TRUE(stepped.Wait(never.get_token()));
        EXPECT_EQ(steps, step);
    }
    runner.RequestStop();
    runner.Join();
    EXPECT_EQ(steps, 3);
}

}  // namespace
