/*
 * Pins down the life of a job in BackgroundRunner: Start runs it on another thread with a stop
 * token, an optional second callable follows it, and Join waits for both. Stops come from the
 * test, from the job itself or from the runner's destructor. The results are checked once the job
 * has been waited for, so the tests need no sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>

#include "operations/BackgroundRunner.h"

namespace {

// Blocks until its stop is requested; what it saw then.
struct StopWaiter {
    // The atomic makes the struct impossible to copy, so the tests pass it with std::ref and read
    // the flag from the same object afterwards.
    std::atomic<bool> sawStop{false};

    void operator()(const std::stop_token& stop)
    {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        // Nothing notifies and the predicate stays false, so only the token can end this wait. It
        // also returns at once if the stop came before the job got here, which lets a test request
        // the stop right after Start.
        never.wait(lock, stop, [] { return false; });
        sawStop = stop.stop_requested();
    }
};

TEST(BackgroundRunner, RunsTheJobThenCallsFinishedOnceAfterIt)
{
    BackgroundRunner runner;
    std::atomic<int> finished{0};
    bool jobDone = false;
    // Starts as true so that a callback that never ran would fail the check below. Both plain
    // bools are written on the job's side and read only after Join.
    bool runningWhenFinished = true;
    runner.Start([&](std::stop_token) { jobDone = true; },
                 [&] {
                     // By the time the second callable runs, the runner must already report itself
                     // idle.
                     runningWhenFinished = runner.IsRunning();
                     ++finished;
                 });
    runner.Join();
    EXPECT_TRUE(jobDone);
    EXPECT_FALSE(runningWhenFinished);
    EXPECT_FALSE(runner.IsRunning());
    runner.Join();  // a second join finds nothing to wait for
    EXPECT_EQ(finished, 1);
}

TEST(BackgroundRunner, RunsUntilTheJobReturns)
{
    BackgroundRunner runner;
    // Holds the job open; without it the job could return before IsRunning is asked.
    std::latch release(1);
    runner.Start([&](std::stop_token) { release.wait(); });
    EXPECT_TRUE(runner.IsRunning());
    release.count_down();
    runner.Join();
    EXPECT_FALSE(runner.IsRunning());
}

TEST(BackgroundRunner, AStopRequestReachesTheJob)
{
    BackgroundRunner runner;
    StopWaiter waiter;
    std::atomic<int> finished{0};
    runner.Start(std::ref(waiter), [&] { ++finished; });
    runner.RequestStop();
    runner.Join();
    EXPECT_TRUE(waiter.sawStop);
    EXPECT_EQ(finished, 1);
}

// A job may pass a stop it hears of elsewhere on to its own token.
TEST(BackgroundRunner, TheJobMayRequestItsOwnStop)
{
    BackgroundRunner runner;
    std::atomic<bool> sawStop{false};
    runner.Start([&](const std::stop_token& stop) {
        // Called on the job's own thread, so the request must not wait for the job to end, and the
        // token has to show it by the next line.
        runner.RequestStop();
        sawStop = stop.stop_requested();
    });
    runner.Join();
    EXPECT_TRUE(sawStop);
}

// Neither the next job nor the token a finished one left behind turns stopped.
TEST(BackgroundRunner, AStopWithoutAJobChangesNothing)
{
    std::stop_token keptToken;
    std::atomic<int> finished{0};
    // True at first, so that a job that never ran cannot pass for one that saw no stop.
    std::atomic<bool> sawStop{true};
    {
        BackgroundRunner runner;
        // No job exists yet, and the request must not be saved up for the one started next.
        runner.RequestStop();
        runner.Start(
            [&](std::stop_token stop) {
                sawStop = stop.stop_requested();
                keptToken = std::move(stop);
            },
            [&] { ++finished; });
        runner.Join();
        // The job is over, but keptToken still refers to its stop state, which must stay unset
        // here and through the runner's destruction at the end of the block.
        runner.RequestStop();
        runner.Join();
    }
    EXPECT_FALSE(sawStop);
    EXPECT_FALSE(keptToken.stop_requested());
    EXPECT_EQ(finished, 1);
}

TEST(BackgroundRunner, EachJobGetsAStopOfItsOwn)
{
    BackgroundRunner runner;
    StopWaiter first;
    runner.Start(std::ref(first));
    runner.RequestStop();
    std::atomic<bool> secondSawStop{true};
    // No Join comes between, so the first job may still be ending when the second is started. The
    // new token must not carry over the stop requested for the first.
    runner.Start([&](const std::stop_token& stop) { secondSawStop = stop.stop_requested(); });
    runner.Join();
    EXPECT_TRUE(first.sawStop);
    EXPECT_FALSE(secondSawStop);
}

TEST(BackgroundRunner, DestructionStopsTheJobAndWaitsForIt)
{
    StopWaiter waiter;
    std::atomic<int> finished{0};
    {
        // The inner block makes the destructor run before the checks, while the waiter and the
        // counter outlive the job that uses them. The waiter returns only on a stop, so a
        // destructor that merely waited would hang here.
        BackgroundRunner runner;
        runner.Start(std::ref(waiter), [&] { ++finished; });
    }
    EXPECT_TRUE(waiter.sawStop);
    EXPECT_EQ(finished, 1);
}

}  // namespace
