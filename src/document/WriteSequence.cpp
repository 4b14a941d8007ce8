#include "document/WriteSequence.h"

#include "document/Cglt30_loaderDoc.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

bool ChangesSettings(WriteStep::Role role)
{
    using Role = WriteStep::Role;
    return role == Role::EnterSettingMode || role == Role::Setting || role == Role::SelectTimeSignal;
}

}  // namespace

const WriteStep* WriteSequence::Next(bool stopRequested)
{
    if (next_ == steps_.size())
        return nullptr;
    if (stopRequested && !endingEarly_ && ChangesSettings(steps_[next_].role)) {
        EndEarly(MeterLink::kStopped);
        return Next(stopRequested);
    }
    const WriteStep& step = steps_[next_++];
    touched_ = touched_ || step.role != WriteStep::Role::StatusRead;
    // Set as the step goes out: a lost reply does not tell whether the meter acted on it.
    switch (step.role) {
    case WriteStep::Role::EnterSettingMode: inSettingMode_ = true; break;
    case WriteStep::Role::LeaveSettingMode: inSettingMode_ = false; break;
    case WriteStep::Role::SelectTimeSignal: selectorsMoved_ = true; break;
    case WriteStep::Role::ResetSelectors: selectorsMoved_ = false; break;
    default: break;
    }
    return &step;
}

int WriteSequence::Take(TransferStatus status, std::int32_t value)
{
    // Needs a preceding Next, whose step this is.
    const WriteStep& step = steps_[next_ - 1];
    // While winding up, failures are passed over, so the remaining owed steps still go out and the
    // first reason stays in result_.
    if (endingEarly_ || step.resultIgnored)
        return step.pauseMs;
    if (status != transfer::kSuccess) {
        EndEarly(status);
        return 0;
    }
    if (step.role == WriteStep::Role::StatusRead && (value & meter::kStatusLoggingBit)) {
        EndEarly(transfer::kMeterLogging);
        return 0;
    }
    return step.pauseMs;
}

void WriteSequence::EndEarly(TransferStatus status)
{
    // A port lost after the first change leaves the meter to be written again.
    result_ = status.kind() == TransferStatus::Kind::PortLost && touched_ ? TransferStatus::PortLostMidWrite() : status;
    endingEarly_ = true;
    std::vector<WriteStep> owed;
    // The selectors move only inside the setting mode, where a Write sets them back.
    if (inSettingMode_ && selectorsMoved_)
        for (std::uint16_t selector : {meter::kTimeSignalSelector, meter::kSubSignalSelector})
            owed.push_back({WriteStep::Role::ResetSelectors, selector, 1});
    if (inSettingMode_)
        owed.push_back({WriteStep::Role::LeaveSettingMode, meter::kSettingMode, 0});
    steps_ = std::move(owed);
    next_ = 0;
}
