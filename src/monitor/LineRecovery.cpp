#include "monitor/LineRecovery.h"

#include <algorithm>

#include "monitor/MonitorSession.h"

LineRecovery::Step LineRecovery::Take(const MeterPoll& poll, const std::string& loss, Clock::time_point now,
                                      const std::function<bool()>& reopen)
{
    if (poll.ok) {
        silentTicks_ = 0;
        if (!down_)
            return {};
        down_ = false;
        open_ = true;
        backOff_ = kFirstBackOff;
        return {Step::Kind::Resumed, false, {}, {}};
    }
    ++silentTicks_;
    if (!CallsForReopening(poll, now))
        return {};
    return Reopen(reopen, now, poll.portLost ? loss : std::string());
}

// A line that is down waits out its back-off; one that would not open is
// tried again then, one that opened only on a new loss or silence.
bool LineRecovery::CallsForReopening(const MeterPoll& poll, Clock::time_point now) const
{
    const bool failing = poll.portLost || silentTicks_ >= ticksPerCycle_;
    if (!down_)
        return failing;
    return now >= nextTry_ && (!open_ || failing);
}

LineRecovery::Step LineRecovery::Reopen(const std::function<bool()>& reopen, Clock::time_point now,
                                        std::string loss)
{
    Step step{Step::Kind::ReopenFailed, !down_, backOff_, std::move(loss)};
    open_ = reopen();
    if (open_)
        step.kind = Step::Kind::Reopened;
    down_ = true;
    silentTicks_ = 0;
    nextTry_ = now + backOff_;
    backOff_ = std::min(backOff_ * 2, kLongestBackOff);
    return step;
}
