// Reads whose values are proven to be their registers' before they count.
#include <algorithm>
#include <array>
#include <vector>

#include "document/MeterLink.h"
#include "serial/exchange/ResyncRead.h"
#include "serial/protocol/Frames.h"

namespace {

// A line that keeps putting a step's replies out of place is given up after
// the step was read this many times again, with the register of the
// resynchronising read as its cause.
constexpr int kMaxRepeats = 10;

}  // namespace

TransferStatus MeterLink::RunCheckedReads(std::span<const ReadStep> steps,
                                          const std::function<TransferStatus()>& closing,
                                          const std::function<TransferStatus(std::size_t)>& onProven)
{
    // The intervals a step's reads ran in: a catch-up read in the middle of a
    // step opens a new one, and doubt in any of them touches the step.
    std::vector<std::uint64_t> firstInterval(steps.size());
    std::vector<std::uint64_t> lastInterval(steps.size());
    std::vector<std::int32_t> progressAt(steps.size());
    std::size_t proven = 0;     // steps [0, proven) are in place
    std::size_t next = 0;       // the step to run
    std::size_t redoUntil = 0;  // steps before this run again, each in an interval of its own
    std::vector<int> repeats(steps.size());
    // Takes the steps a checkpoint has closed since they ran; false when one must run again.
    const auto settle = [&]() -> TransferStatus {
        while (proven < next && lastInterval[proven] < connection_->Interval()) {
            if (!connection_->IsClean(firstInterval[proven], lastInterval[proven])) {
                if (++repeats[proven] > kMaxRepeats)
                    return transfer::NoUsableReply(resync::kRegister);
                redoUntil = std::max(redoUntil, next);
                next = proven;
                SetProgress(progressAt[proven]);
                return transfer::kSuccess;
            }
            if (onProven)
                if (const TransferStatus status = onProven(proven))
                    return status;
            ++proven;
        }
        return transfer::kSuccess;
    };
    while (proven < steps.size()) {
        if (StopRequested())
            return kStopped;
        const std::size_t running = next;
        TransferStatus status = transfer::kSuccess;
        if (next == steps.size()) {
            // The last steps wait for a reply that names its request.
            const std::uint64_t before = connection_->Interval();
            status = closing ? closing() : transfer::kSuccess;
            if (!status && connection_->Interval() == before)
                status = ConfirmWithRetry();
        } else {
            const ReadStep& step = steps[next];
            const bool again = next < redoUntil;
            progressAt[next] = progressCount_;
            status = step.setUp ? step.setUp(again) : (again ? ConfirmWithRetry() : transfer::kSuccess);
        }
        if (!status)
            status = settle();  // a setUp's echo closes the steps before it
        if (status)
            return status;
        if (running != next || next == steps.size())
            continue;  // going back, or closing
        firstInterval[next] = connection_->Interval();
        if (const TransferStatus read = steps[next].reads())
            return read;
        lastInterval[next] = connection_->Interval();
        ++next;
    }
    return transfer::kSuccess;
}

// A reply does not name its register, so the table is read in runs of
// consecutive registers whose lengths differ from one read to the next where
// the map allows: a copy of one reply is then known by its length alone.
TransferStatus MeterLink::ReadTable(std::span<const RegisterBinding> table)
{
    for (std::size_t first = 0; first < table.size();) {
        if (StopRequested())
            return kStopped;
        std::size_t count = 1;
        while (first + count < table.size() && count < frame::kMaxRegistersPerRead &&
               table[first + count].reg == table[first].reg + count)
            ++count;
        if (const TransferStatus status = ReadRun(table.subspan(first, count)))
            return status;
        first += count;
    }
    return transfer::kSuccess;
}

// A meter that refuses a run is asked for its registers one by one, and is
// asked so from then on when each of them answers.
TransferStatus MeterLink::ReadRun(std::span<const RegisterBinding> run)
{
    const std::uint8_t slave = Slave();
    std::array<std::int32_t, frame::kMaxRegistersPerRead> raw{};
    if (run.size() == 1 || !connection_->RefusesRuns(slave)) {
        const TransferStatus status =
            ReadWithRetry(run.front().reg, raw.data(), static_cast<std::uint16_t>(run.size() - 1));
        if (status == transfer::kSuccess)
            for (std::size_t i = 0; i < run.size(); ++i)
                run[i].Store(raw[i]);
        if (status == transfer::kSuccess || run.size() == 1 || transfer::IsNoUsableReply(status))
            return status;
        AddProgress(-static_cast<std::int32_t>(run.size()));  // counted again one by one
    }
    for (const RegisterBinding& entry : run) {
        if (StopRequested())
            return kStopped;
        if (const TransferStatus status = ReadWithRetry(entry.reg, raw.data(), 0))
            return status;
        entry.Store(raw[0]);
    }
    connection_->NoteRefusesRuns(slave);
    return transfer::kSuccess;
}
