/*
 * Keeps one process-wide pointer to the running list and turns its counts into text for the
 * progress line. Constructing an object registers it and destroying it clears the pointer, so the
 * text appears just for that lifetime. Detail finds the object through the pointer and hands its
 * numbers to Describe, which works from its arguments alone. One mutex covers both the pointer and
 * the count.
 */
#include "cli/LineProgress.h"

#include <algorithm>
#include <cstdio>

#include "operations/EndEstimate.h"
#include "platform/FileSystem.h"

namespace {

// The list at work: the command's thread starts and ends it, the painter reads it.
std::mutex& CurrentGuard()
{
    static std::mutex guard;
    return guard;
}

LineProgress*& Current()
{
    static LineProgress* current = nullptr;
    return current;
}

std::string ClockTime(LineProgress::Clock::time_point when)
{
    const std::tm local = files::LocalTime(LineProgress::Clock::to_time_t(when));
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

}  // namespace

LineProgress::LineProgress(std::size_t meters, Pace pace) : meters_(meters), pace_(pace)
{
    const std::lock_guard lock(CurrentGuard());
    Current() = this;
}

LineProgress::~LineProgress()
{
    const std::lock_guard lock(CurrentGuard());
    // Waits for a Detail call in progress, which holds the guard until it has finished reading the
    // members.
    Current() = nullptr;
}

void LineProgress::MeterDone()
{
    const std::lock_guard lock(CurrentGuard());
    done_ = std::min(done_ + 1, meters_);
}

std::string LineProgress::Detail(int permille)
{
    const std::lock_guard lock(CurrentGuard());
    const LineProgress* list = Current();
    if (!list)
        return {};
    return Describe(list->pace_, list->done_, list->meters_, permille, list->start_, Clock::now());
}

std::string LineProgress::Describe(Pace pace, std::size_t done, std::size_t meters, int permille,
                                   Clock::time_point start, Clock::time_point now)
{
    const double part = std::clamp(permille, 0, 1000) / 1000.0;
    const std::string counted = std::to_string(done) + " done";
    const std::string of = " of " + std::to_string(meters);
    const bool oneAfterAnother = pace == Pace::OneAfterAnother;
    const std::string text = oneAfterAnother ? "meter " + std::to_string(std::min(done + 1, meters)) + of + ", " + counted
                                             : std::to_string(done) + of + " done";
    // With 12 of 30 done and permille 500, one after another gives 12.5 / 30, about 0.417; all at
    // once takes 0.5 as it is.
    const double worked = oneAfterAnother ? (static_cast<double>(done) + part) / static_cast<double>(meters) : part;
    const auto end = EstimatedEnd(worked, start, now);
    return end ? text + ", ends about " + ClockTime(*end) : text;
}
