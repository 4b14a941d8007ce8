// Reads whose values are proven to be their registers' before they count.
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "serial/exchange/ResyncRead.h"

namespace {

// A line that keeps putting a step's replies out of place is given up after
// the step was read this many times again, with the register of the
// resynchronising read as its cause.
constexpr int kMaxRepeats = 10;

}  // namespace

TransferStatus Cglt30_loaderDoc::RunCheckedReads(std::span<const ReadStep> steps,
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
                progressCount = progressAt[proven];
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
            progressAt[next] = progressCount;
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
