#include "operations/LineWrite.h"

#include <chrono>
#include <vector>

#include "document/WriteSequence.h"

namespace {

using Clock = std::chrono::steady_clock;

struct MeterWrite {
    Cglt30_loaderDoc* doc;
    WriteSequence sequence;
    Clock::time_point due{};  // not before this may the meter get its next step
    bool ended = false;
};

// The meter whose next step has been due longest: a meter just served is
// due no earlier than now, so every meter that waits comes first.
MeterWrite* NextDue(std::vector<MeterWrite>& writes)
{
    MeterWrite* next = nullptr;
    for (MeterWrite& write : writes)
        if (!write.ended && (!next || write.due < next->due))
            next = &write;
    return next;
}

// Pauses are counted in the line's time, in which its exchanges take theirs.
void SleepUntil(Cglt30_loaderDoc& settings, Clock::time_point until, const std::stop_token& stop)
{
    settings.Link().Pause(
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - settings.Link().LineTime()).count()),
        stop);
}

// One step of the meter's sequence; false once the sequence has none left.
bool Step(MeterWrite& write, const std::stop_token& stop)
{
    const WriteStep* step = write.sequence.Next(stop.stop_requested());
    if (!step)
        return false;
    std::int32_t value = 0;
    const TransferStatus status = write.doc->Transfer(*step, value);
    write.due = write.doc->Link().LineTime() + std::chrono::milliseconds(write.sequence.Take(status, value));
    return true;
}

}  // namespace

void WriteToLine(Cglt30_loaderDoc& settings, std::span<Cglt30_loaderDoc* const> meters, std::stop_token stop,
                 const std::function<void(std::size_t meter)>& meterEnded)
{
    std::vector<MeterWrite> writes;
    for (Cglt30_loaderDoc* meter : meters) {
        meter->Link().UseConnectionOf(settings.Link());
        meter->Link().SetStopToken(stop);
        meter->transferStatus = transfer::kSuccess;
        meter->Link().SetProgress(0);
        writes.push_back({meter, WriteSequence::Settings(settings)});
    }
    const bool opened = settings.Link().Connect(false) == 0;
    while (MeterWrite* write = NextDue(writes)) {
        // A stopped Write does not sit out its pause: what it still owes goes at once.
        if (opened && !stop.stop_requested() && write->due > settings.Link().LineTime()) {
            SleepUntil(settings, write->due, stop);
            continue;
        }
        if (opened && Step(*write, stop))
            continue;
        write->ended = true;
        write->doc->transferStatus = opened ? write->sequence.Result() : transfer::kNoReply;
        meterEnded(static_cast<std::size_t>(write - writes.data()));
    }
    settings.Link().Connect(true);
}
