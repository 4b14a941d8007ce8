/*
 * Follows one line by remembering the last request sent and judging what comes back against it.
 * Sent stores that request, Received has Judge decide whether the frame ends it, and Drained and
 * LateAnswerUsed report frames without touching it. Events from all these paths go to Publish,
 * which counts them and then calls the listener. One mutex guards the request, the counts and the
 * listener and stays held during that call, so a listener must not call back into this object.
 */
#include "serial/traffic/LineTraffic.h"

#include <array>

#include "serial/protocol/FrameMeaning.h"
#include "serial/protocol/Frames.h"
#include "serial/exchange/LineSync.h"

namespace {

using Kind = TrafficEvent::Kind;

bool Answers(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply)
{
    if (request.size() == frame::kWriteRequestSize) {
        std::array<std::uint8_t, frame::kWriteRequestSize> write{};
        std::copy(request.begin(), request.end(), write.begin());
        return frame::JudgeWriteReply(write, reply.data(), reply.size()) == transfer::kSuccess;
    }
    if (request.size() != frame::kReadRequestSize || request[1] != frame::kReadFunction)
        return false;  // cut short on the wire: nothing answers it
    // JudgeReadReply needs somewhere to put the values, which are dropped here. The room is for 13
    // registers, so the request's count must not be above that.
    std::array<std::int32_t, frame::kMaxRegistersPerRead> scratch{};
    const auto reg = static_cast<std::uint16_t>(request[2] << 8 | request[3]);
    return frame::JudgeReadReply(request[0], reg, request[5], reply.data(), reply.size(), scratch.data()) ==
        transfer::kSuccess;
}

// Leaves the CRC unchecked, so Judge relies on this only for a frame whose CRC holds. A read,
// 0x03, is refused by 0x83 from the same address.
bool IsRefusalOf(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply)
{
    return request.size() >= 2 && reply.size() == frame::kExceptionReplySize && reply[0] == request[0] &&
        reply[1] == (request[1] | frame::kExceptionBit);
}

}  // namespace

void LineTraffic::Sent(const std::vector<std::uint8_t>& request, Clock::time_point started)
{
    if (request.empty())
        return;  // the port went away before a byte left
    // Taken before the lock, so that waiting for a slow listener does not shift the time.
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    pending_ = Pending{request, started, now};
    TrafficEvent event;
    event.kind = Kind::Request;
    event.address = request[0];
    Publish(event, request);
}

void LineTraffic::Received(const std::vector<std::uint8_t>& frame)
{
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    if (frame.empty() && (!pending_ || pending_->request[0] == LineSync::kBroadcast)) {
        pending_.reset();  // nothing was owed, or nobody answers a broadcast
        return;
    }
    TrafficEvent event = Judge(frame, now);
    Publish(event, frame);
}

void LineTraffic::Drained(const std::vector<std::uint8_t>& frame)
{
    std::lock_guard lock(mutex_);
    TrafficEvent event;
    event.kind = Kind::Late;
    // With a bad CRC the address byte proves nothing; 0 keeps the frame out of the meters' counts,
    // though the line still counts it.
    event.address = frame::HasValidCrc(frame.data(), frame.size()) ? frame[0] : 0;
    Publish(event, frame);
}

void LineTraffic::LateAnswerUsed(const std::vector<std::uint8_t>& frame)
{
    std::lock_guard lock(mutex_);
    TrafficEvent event;
    event.kind = Kind::LateUsed;
    event.address = frame[0];
    Publish(event, frame);
}

void LineTraffic::Retrying(std::uint8_t address)
{
    std::lock_guard lock(mutex_);
    statistics_.line.CountRetry();
    statistics_.meters[address].CountRetry();
}

// The frame in the light of the request in progress, which it ends unless
// it is one nobody owed.
TrafficEvent LineTraffic::Judge(const std::vector<std::uint8_t>& frame, Clock::time_point now)
{
    TrafficEvent event;
    const bool whole = frame::HasValidCrc(frame.data(), frame.size());
    event.address = whole ? frame[0] : pending_ ? pending_->request[0] : 0;
    // A whole frame that is neither answer nor refusal leaves the request pending, so its real
    // answer can still be matched. A damaged or empty one goes on and ends it.
    if (!pending_ || (whole && !Answers(pending_->request, frame) && !IsRefusalOf(pending_->request, frame))) {
        event.kind = Kind::Late;
        return event;
    }
    const Pending pending = *pending_;
    pending_.reset();
    if (frame.empty()) {
        event.kind = Kind::NoReply;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - pending.sent);
        if (listener_)
            event.meaning = "no reply after " + std::to_string(waited.count()) + " ms";
    } else if (!whole) {
        event.kind = Kind::Damaged;
    } else {
        event.kind = IsRefusalOf(pending.request, frame) ? Kind::Exception : Kind::Reply;
        // Counted from the first byte out, while the wait above runs from the last: with the
        // request going out from 0 to 10 ms, an answer at 60 ms gives 60 ms, and silence until
        // then gives 50 ms.
        event.roundTrip = std::chrono::duration_cast<std::chrono::microseconds>(now - pending.started);
        if (listener_)
            event.meaning = frame_meaning::OfAnswer(pending.request, frame);
    }
    return event;
}

// Counts the event and hands it over; its time, bytes and words are made
// only when someone listens.
void LineTraffic::Publish(TrafficEvent& event, const std::vector<std::uint8_t>& bytes)
{
    statistics_.line.Count(event);
    // No meter sends as 0: a frame from it is one whose sender cannot be told.
    if (event.address != 0 || event.IsSent())
        statistics_.meters[event.address].Count(event);
    if (!listener_)
        return;
    event.time = std::chrono::system_clock::now();
    event.bytes = bytes;
    if (event.meaning.empty()) {
        switch (event.kind) {
        case Kind::Request: event.meaning = frame_meaning::OfRequest(bytes); break;
        case Kind::Damaged: event.meaning = "CRC error"; break;
        case Kind::Late: event.meaning = "late reply drained"; break;
        case Kind::LateUsed: event.meaning = "late reply used"; break;
        default: break;
        }
    }
    listener_(event);
}

void LineTraffic::SetListener(Listener listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

LineTraffic::Statistics LineTraffic::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return statistics_;
}

void LineTraffic::ResetStatistics()
{
    std::lock_guard lock(mutex_);
    // The pending request survives, so its answer after a reset counts as a reply with no request
    // beside it.
    statistics_ = {};
}
