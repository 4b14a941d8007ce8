#pragma once
#include <cstddef>
#include <vector>

#include "document/WriteStep.h"
#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

// A settings write as the steps one meter gets, each with the pause the meter
// needs after it, and the way out when a step fails or a stop is asked for.
// It does not transfer or wait itself: one meter's Write runs it alone
// (Cglt30_loaderDoc::RunAlone), a line of meters runs one per meter
// interleaved (WriteToLine), and both send the same frames in the same order.
class WriteSequence {
public:
    explicit WriteSequence(std::vector<WriteStep> steps) : steps_(std::move(steps)) {}

    // The whole Write of doc's settings: the status check, the setting mode
    // around every group, the time-signal selectors set back, the logging
    // switch last, after the setting mode has been left.
    static WriteSequence Settings(Cglt30_loaderDoc& doc);

    // The next step, or nullptr once the sequence is over. A stop request ends
    // it before the next step that changes a setting; what the meter must then
    // still get (the selectors back, the setting mode left) follows.
    const WriteStep* Next(bool stopRequested);
    // What the step that Next gave came to (value: what a read brought).
    // Returns the milliseconds before the meter may get its next step.
    int Take(TransferStatus status, std::int32_t value = 0);
    // kSuccess, or why the sequence ended early.
    TransferStatus Result() const { return result_; }

private:
    // Replaces the steps left by what a meter must get after an early end.
    void EndEarly(TransferStatus status);

    std::vector<WriteStep> steps_;
    std::size_t next_ = 0;
    bool endingEarly_ = false;
    bool inSettingMode_ = false;
    bool selectorsMoved_ = false;
    bool touched_ = false;  // a step that may change the meter has gone out
    TransferStatus result_ = transfer::kSuccess;
};
