#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

// Where a command over a list of meters stands, for the progress line on a
// terminal: which meter is at work, how many are done and when the list
// should end. One list runs at a time; while it runs, every progress bar
// drawn shows this beside its own progress.
class LineProgress {
public:
    using Clock = std::chrono::system_clock;
    // Meters worked one after another (the bar is the meter at work's), or
    // all at once (the bar is the whole line's).
    enum class Pace { OneAfterAnother, AllAtOnce };

    explicit LineProgress(std::size_t meters, Pace pace = Pace::OneAfterAnother);
    ~LineProgress();
    LineProgress(const LineProgress&) = delete;
    LineProgress& operator=(const LineProgress&) = delete;

    // The meter at work has ended, successfully or not.
    void MeterDone();

    // The line's part of the progress line, given the current meter's permille;
    // empty while no list runs.
    static std::string Detail(int permille);

    // "meter 13 of 30, 12 done, ends about 01:23" one after another, "12 of 30
    // done, ends about 01:23" all at once: the end is the time taken so far
    // spread over the work done, carried on to the whole list; not yet known
    // before any work is done.
    static std::string Describe(Pace pace, std::size_t done, std::size_t meters, int permille,
                                Clock::time_point start, Clock::time_point now);

private:
    std::size_t meters_;
    Pace pace_;
    std::size_t done_ = 0;
    Clock::time_point start_ = Clock::now();
};
