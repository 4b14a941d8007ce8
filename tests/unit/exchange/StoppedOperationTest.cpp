// An operation stopped part of the way through ends with a result that says
// so itself: whoever shows it need not ask the stop token, which may be gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>

#include "TemporaryFolder.h"
#include "TransferStatusWord.h"
#include "VirtualRun.h"
#include "operations/FailureCause.h"
#include "operations/TransferStatusMessage.h"
#include "operations/Workers.h"
#include "resources/causes/CauseText.h"
#include "serial/protocol/Frames.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

std::vector<std::uint8_t> Write(std::uint16_t reg, std::int32_t value)
{
    const auto request = frame::WriteRequest(1, reg, value);
    return {request.begin(), request.end()};
}

// Asks for a stop as the request goes out, the way a user's stop comes in the
// middle of an exchange; the exchange itself still runs to its end.
class StopAt {
public:
    StopAt(VirtualRun& run, Cglt30_loaderDoc& doc, std::vector<std::uint8_t> request) : run_(run)
    {
        doc.Link().SetStopToken(stop_.get_token());
        run.Traffic().SetListener([this, request = std::move(request)](const TrafficEvent& event) {
            if (event.kind == TrafficEvent::Kind::Request && event.bytes == request)
                stop_.request_stop();
        });
    }
    ~StopAt() { run_.Traffic().SetListener({}); }
    bool Requested() const { return stop_.stop_requested(); }

private:
    VirtualRun& run_;
    std::stop_source stop_;
};

bool Sent(VirtualRun& run, const std::vector<std::uint8_t>& request)
{
    const auto& sent = run.Meters().Requests();
    return std::find(sent.begin(), sent.end(), request) != sent.end();
}

// What the user is shown: the abnormal end, as ever, and under it that it was
// stopped, with the stop token no longer telling.
void ExpectShownAsStopped(Cglt30_loaderDoc& doc, TransferStatus status)
{
    EXPECT_EQ(status, transfer::kStopped);
    EXPECT_EQ(doc.transferStatus.load(), transfer::kStopped);
    doc.Link().SetStopToken({});
    EXPECT_EQ(TransferStatusMessage(status), "異常終了しました");
    EXPECT_EQ(CauseText(FailureCause(status, doc), Language::English), "stopped on request before the end");
}

TEST(StoppedOperation, ALogAcquisitionStoppedAtARecordEndsAsStopped)
{
    LogShape log;
    log.records = 6;
    VirtualRun run(1, LineFaultRates{}, {1}, log);
    const TemporaryFolder folder;
    const auto doc = run.Document(1);
    doc->m_logFolder = folder.Path().string();
    const StopAt stop(run, *doc, Write(meter::kLogRecordSelector, 3));

    const TransferStatus status = LogWorker(*doc);
    ASSERT_TRUE(stop.Requested());
    EXPECT_FALSE(Sent(run, Write(meter::kLogRecordSelector, 4))) << "no record asked for after the stop";
    ExpectShownAsStopped(*doc, status);
}

TEST(StoppedOperation, ASettingsReadStoppedAtATimeSignalEndsAsStopped)
{
    VirtualRun run(1, LineFaultRates{});
    const auto doc = run.Document(1);
    const StopAt stop(run, *doc, Write(meter::kTimeSignalSelector, 2));

    const TransferStatus status = ReadWorker(*doc);
    ASSERT_TRUE(stop.Requested());
    EXPECT_FALSE(Sent(run, Write(meter::kTimeSignalSelector, 3))) << "no time signal asked for after the stop";
    EXPECT_EQ(run.Meters().Requests().back(), Write(meter::kSubSignalSelector, 1)) << "the selectors set back";
    ExpectShownAsStopped(*doc, status);
}

// A meter that did not answer is no stop, though a stop was asked for while it
// was being waited for: the result is what the line brought.
TEST(StoppedOperation, AMeterThatDidNotAnswerIsNoStop)
{
    VirtualRun run(1, LineFaultRates{});
    const auto doc = run.Document(9);
    const auto statusRead = frame::ReadRequest(9, meter::kStatus, 1);
    const StopAt stop(run, *doc, {statusRead.begin(), statusRead.end()});

    const TransferStatus status = ReadWorker(*doc);
    ASSERT_TRUE(stop.Requested());
    EXPECT_EQ(status, transfer::kNoReply);
    doc->Link().SetStopToken({});
    EXPECT_EQ(CauseText(FailureCause(status, *doc), Language::English), "meter 9 did not answer");
}

}  // namespace
