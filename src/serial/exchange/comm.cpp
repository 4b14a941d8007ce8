#include "serial/exchange/comm.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "serial/protocol/Frames.h"
#include "serial/transport/LineFraming.h"
#include "serial/exchange/ResyncRead.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kExchangeTimeout = comm::kExchangeTimeout;
// A reply of unknowable length ends after this much silence (at least four characters).
constexpr milliseconds kMinimumSilence{20};
// A meter may answer up to about 2 s late. A resynchronising read waits this
// long for each frame, so five attempts span more than that; a line that
// keeps sending is given up after kResyncLimit.
constexpr milliseconds kResyncWait{400};
constexpr milliseconds kResyncLimit{2500};
// An adapter's copy of a request comes within the request's own wire time;
// this covers USB adapters' latency timers and the scheduler besides.
constexpr milliseconds kEchoMargin{50};
// A line that hands a frame over twice does so at most this long after the first.
constexpr milliseconds kRepeatGap{400};
// Scanning drains the line until it has been quiet this long, at most kDrainLimit.
constexpr milliseconds kLateReplyGuard{150};
constexpr milliseconds kDrainLimit{1500};

milliseconds WireTime(const LineSettings& line, std::size_t characters)
{
    return milliseconds(static_cast<long long>(characters) * 1000 * line.BitsPerCharacter() / line.speed + 1);
}

milliseconds SilenceGap(const LineSettings& line) { return std::max(kMinimumSilence, WireTime(line, 4)); }

std::uint16_t RegisterOf(const std::vector<std::uint8_t>& request)
{
    return static_cast<std::uint16_t>(request[2] << 8 | request[3]);
}

TransferStatus JudgeReply(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply,
                          std::int32_t* dest)
{
    if (request[1] == frame::kReadFunction)
        return frame::JudgeReadReply(request[0], RegisterOf(request), request[5], reply.data(), reply.size(), dest);
    std::array<std::uint8_t, frame::kWriteRequestSize> write{};
    std::copy(request.begin(), request.end(), write.begin());
    return frame::JudgeWriteReply(write, reply.data(), reply.size());
}

// Whether the frame would pass as an answer to the request (its values or a refusal).
bool Answers(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply)
{
    std::array<std::int32_t, frame::kMaxRegistersPerRead> scratch{};
    return !request.empty() && !transfer::IsNoUsableReply(JudgeReply(request, reply, scratch.data()));
}

// A whole frame that names another meter: not the answer of the one asked.
bool NamesAnotherSlave(std::uint8_t slave, const std::vector<std::uint8_t>& reply)
{
    return !reply.empty() && frame::HasValidCrc(reply.data(), reply.size()) && reply[0] != slave;
}

// A whole, undamaged answer to an earlier resynchronising read of the slave.
bool IsResyncAnswer(std::uint8_t slave, const std::vector<std::uint8_t>& reply)
{
    const std::size_t size = reply.size();
    return size >= 5 && reply[0] == slave && reply[1] == frame::kReadFunction && reply[2] % 4 == 0 &&
        resync::IsResyncCount(reply[2] / 4) && size == std::size_t{reply[2]} + 5u &&
        frame::HasValidCrc(reply.data(), size);
}

// An attempt's retry is counted when a request of it goes out, and not at all
// when none does (a port that is closed or went away).
class AttemptScope {
public:
    explicit AttemptScope(std::optional<std::uint8_t>& retryDue) : retryDue_(retryDue) {}
    ~AttemptScope() { retryDue_.reset(); }
    AttemptScope(const AttemptScope&) = delete;
    AttemptScope& operator=(const AttemptScope&) = delete;

private:
    std::optional<std::uint8_t>& retryDue_;
};

}  // namespace

// A connection that is dropped while it holds the line must not keep others off
// it: the claim, a member, releases it.
comm::~comm() { trace_.CloseTrace(); }

bool comm::OpenPort(const LinePort& port, bool trace)
{
    // A connection that holds the line already keeps it while it opens the port anew.
    if (!claim_)
        claim_ = line_.Claim();
    const bool opened = claim_ && claim_.Open(port.device);
    openFailure_ = {};
    loss_.clear();
    device_ = port.device;
    if (!opened) {
        // Another user holding the line is the same to this caller as a port that will not open.
        openFailure_ = claim_ ? claim_->transport->OpenFailure() : Cause{.key = Cause::Key::HeldByConnection};
        openFailure_.device = port.device;
        claim_.Reset();
    }
    if (trace)
        trace_.OpenTrace();
    trace_.TraceLine(opened ? "Port Open OK!!" : "Port Open Error!!");
    TraceFraming(port);
    if (!opened)
        return false;
    framing_ = port.settings;
    echo_.reset();
    adapterEchoes_ = false;
    if (framing_.echo != LineSettings::Echo::Auto)
        echo_ = framing_.echo == LineSettings::Echo::On;
    if (claim_->transport->Configure(framing_))
        return true;
    openFailure_ = claim_->transport->OpenFailure();
    openFailure_.device = port.device;
    return false;
}

void comm::TraceFraming(const LinePort& port)
{
    const LineSettings& settings = port.settings;
    const auto* parity = framing::OfValue(framing::kParities, settings.parity);
    trace_.TraceLine("( COM:" + std::to_string(port.comNumber) + " BPS:" + std::to_string(settings.speed) + " BYTE:" +
                     std::to_string(settings.dataBits) + " PARITY:" + std::string(parity ? parity->traceWord : "?") +
                     " STOP:" + std::to_string(settings.stopBits) + " )");
    trace_.TraceLine("");
}

void comm::ClosePort()
{
    KeepLoss();
    claim_.Reset();
    trace_.TraceLine("Port Close !!");
    trace_.CloseTrace();
}

bool comm::IsPortOpen() const { return line_.IsOpen(); }

TransferStatus comm::ReadRegisters(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex)
{
    const AttemptScope attempt(retryDue_);
    return OrPortLost(PortIsLost() ? transfer::kNoReply : ReadInParts(slave, reg, dest, lastIndex));
}

TransferStatus comm::ReadInParts(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex)
{
    const int count = lastIndex + 1;
    if (!resync::IsResyncCount(count)) {
        const auto request = frame::ReadRequest(slave, reg, static_cast<std::uint8_t>(count));
        return Transact(Request(request.begin(), request.end()), dest);
    }
    // The resynchronising read's counts are its own: a run of such a length
    // is read in parts, so that its answer is never taken for that read's.
    std::array<std::int32_t, frame::kMaxRegistersPerRead> values{};
    for (int done = 0; done < count;) {
        const int part = resync::ReadablePart(count - done);
        const auto request =
            frame::ReadRequest(slave, static_cast<std::uint16_t>(reg + done), static_cast<std::uint8_t>(part));
        if (const TransferStatus status = Transact(Request(request.begin(), request.end()), values.data() + done))
            return status;
        done += part;
    }
    std::copy_n(values.begin(), count, dest);
    return transfer::kSuccess;
}

TransferStatus comm::WriteRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t value)
{
    const AttemptScope attempt(retryDue_);
    const auto bytes = frame::WriteRequest(slave, reg, value);
    const Request request(bytes.begin(), bytes.end());
    if (!claim_)
        return JudgeReply(request, {}, nullptr);  // the line is another user's: nothing goes on the wire
    if (PortIsLost())
        return OrPortLost(transfer::kNoReply);
    TakeStrayInput(slave);
    if (!echo_ && slave != LineSync::kBroadcast)
        LearnEcho(slave);
    return OrPortLost(SendAndAwaitEcho(request));
}

bool comm::PortIsLost() const { return claim_ && !claim_->transport->Loss().empty(); }

// Whatever a request brought once the device went away is the port's doing,
// not the meter's: said as such, and never repeated. Why it went is kept past
// the port's closing, for the message that ends the operation.
TransferStatus comm::OrPortLost(TransferStatus status)
{
    if (!transfer::IsNoUsableReply(status) || !PortIsLost())
        return status;
    KeepLoss();
    return transfer::kPortLost;
}

void comm::KeepLoss()
{
    if (loss_.empty() && PortIsLost())
        loss_ = claim_->transport->Loss();
}

std::string comm::LossReason() const
{
    return !loss_.empty() || !PortIsLost() ? loss_ : claim_->transport->Loss();
}

std::string comm::Loss() const
{
    const std::string reason = LossReason();
    return reason.empty() ? reason : device_ + ": " + reason;
}

Cause comm::LossCause() const
{
    const std::string reason = LossReason();
    return reason.empty() ? Cause{} : Cause{.key = Cause::Key::PortLost, .device = device_, .system = reason};
}

TransferStatus comm::SendAndAwaitEcho(const Request& request)
{
    if (!Send(request.data(), request.size())) {
        claim_->sync.LoseStep(request[0], request);  // the meter may still have heard it
        return transfer::NoUsableReply(RegisterOf(request));
    }
    exchangeSent_ = Now();
    return AwaitEcho(request);
}

// A write's copy from the adapter reads exactly like the meter's confirming
// echo, so whether the line hands back what is sent is learnt from a read
// first: the resynchronising one, which every meter answers and which changes
// nothing. (Nobody answers a broadcast, so its copy tells by itself.)
void comm::LearnEcho(std::uint8_t slave)
{
    if (!Resynchronise(slave, {}, 0).inStep)
        claim_->sync.LoseStep(slave);  // its answer may still come
}

// A write is answered by the exact echo of its request, which names it: a
// meter out of step needs no resynchronising read first. What it still owed
// comes before the echo and is passed over; the echo brings it back in step.
// An echo equal to a frame the line may still hand over again proves nothing.
TransferStatus comm::AwaitEcho(const Request& request)
{
    const std::uint8_t slave = request[0];
    const auto deadline = Now() + kExchangeTimeout;
    for (;;) {
        const std::vector<std::uint8_t> reply = Receive(deadline);
        const TransferStatus status = JudgeReply(request, reply, nullptr);
        const bool inStep = claim_->sync.InStep(slave);
        if (IsCopy(reply, request)) {
            if (transfer::IsNoUsableReply(status))
                continue;  // a frame heard already, handed over again
            return Unproven(request, nullptr);
        }
        if (status == transfer::kSuccess && IsAdapterCopy(request, reply)) {
            adapterEchoes_ = true;
            claim_->sync.LoseStep(slave, request);  // the meter's echo may still come
            return transfer::NoUsableReply(RegisterOf(request));
        }
        if (status == transfer::kSuccess) {
            claim_->sync.BackInStep(slave);
            claim_->sync.Checkpoint();
            Prove(reply, request);
            return status;
        }
        // A refusal is this write's when nothing else was owed, or only an earlier attempt of it.
        if (!transfer::IsNoUsableReply(status) && (inStep || claim_->sync.Owed(slave) == request)) {
            Prove(reply, request);
            return status;
        }
        Hear(reply);
        const bool fromOther = NamesAnotherSlave(slave, reply);
        if (fromOther)
            NoteStray(slave, reply);
        // A frame of this meter that answers nothing it owed: the tail of an answer taken for another.
        if (!reply.empty() && !fromOther && (inStep || !Answers(claim_->sync.Owed(slave), reply)))
            claim_->sync.NoteUnowed();
        if (reply.empty() && slave != LineSync::kBroadcast)
            return AwaitLateEcho(request);
        if (reply.empty() || slave == LineSync::kBroadcast || (inStep && !fromOther)) {
            claim_->sync.LoseStep(slave, request);  // its echo may still come
            return transfer::IsNoUsableReply(status) ? status : transfer::NoUsableReply(RegisterOf(request));
        }
    }
}

// Where the user said the adapter does not echo, a copy of the write that came
// before a meter could have taken the request in and answered it (both on the
// wire one after the other) is the adapter's own.
bool comm::IsAdapterCopy(const Request& request, const std::vector<std::uint8_t>& reply) const
{
    return framing_.echo == LineSettings::Echo::Off && claim_->transport->PacedByTheLine() &&
        Now() - sendStarted_ < WireTime(framing_, request.size() + reply.size());
}

// A meter may answer up to about 2 s late, longer than the attempts of a
// write together: a resynchronising read waits that long, and the echo, when
// it comes before its answer, is the write's.
TransferStatus comm::AwaitLateEcho(const Request& request)
{
    claim_->sync.LoseStep(request[0], request);
    const Resync resync = Resynchronise(request[0], request, 0);
    return resync.lateAnswer ? JudgeReply(request, *resync.lateAnswer, nullptr)
                             : transfer::NoUsableReply(RegisterOf(request));
}

// A usable reply that may be a copy of one heard before: it may be the
// answer, or the answer may still come or be lost. A resynchronising read
// settles it: the answer, when it came once and is no copy, is taken on the
// way; otherwise the request is made once more, after that read, where no
// frame heard before can come any more.
TransferStatus comm::Unproven(const Request& request, std::int32_t* dest)
{
    const std::uint8_t slave = request[0];
    claim_->sync.LoseStep(slave, request);
    const Resync resync = Resynchronise(slave, request, 0);
    if (resync.lateAnswer)
        return JudgeReply(request, *resync.lateAnswer, dest);
    if (!resync.inStep || askingAgain_)
        return transfer::NoUsableReply(RegisterOf(request));
    askingAgain_ = true;
    const TransferStatus status =
        request[1] == frame::kReadFunction ? Transact(request, dest) : SendAndAwaitEcho(request);
    askingAgain_ = false;
    return status;
}

// The read ends as soon as the reply is complete. A reply that does not
// come in time may come later and would pass for the answer to the next
// request, so the meter is then brought back in step before anything else is
// sent to it, and its late answer is taken on the way when nothing makes it
// doubtful.
TransferStatus comm::Transact(const Request& request, std::int32_t* dest)
{
    if (!claim_)
        return JudgeReply(request, {}, dest);  // the line is another user's: nothing goes on the wire
    const std::uint8_t slave = request[0];
    TakeStrayInput(slave);
    if (!claim_->sync.InStep(slave)) {
        const Resync resync = Resynchronise(slave, request, 0);
        if (resync.lateAnswer)
            return JudgeReply(request, *resync.lateAnswer, dest);
        if (!resync.inStep)
            return JudgeReply(request, {}, dest);  // an attempt spent waiting for the meter
    }
    if (!Send(request.data(), request.size())) {
        claim_->sync.LoseStep(slave, request);
        return JudgeReply(request, {}, dest);
    }
    exchangeSent_ = Now();
    const auto deadline = exchangeSent_ + kExchangeTimeout;
    std::vector<std::uint8_t> reply = Receive(deadline);
    while (IsCopy(reply, request) && !Answers(request, reply))
        reply = Receive(deadline);  // a frame heard already, handed over again
    if (IsCopy(reply, request))
        return Unproven(request, dest);
    const TransferStatus status = JudgeReply(request, reply, dest);
    if (!transfer::IsNoUsableReply(status)) {
        Prove(reply, request);
        return status;
    }
    Hear(reply);
    // A frame naming another meter was not this request's answer; anything else was, damaged.
    const bool fromOther = NamesAnotherSlave(slave, reply);
    if (fromOther)
        NoteStray(slave, reply);
    claim_->sync.LoseStep(slave, request);
    const Resync resync = Resynchronise(slave, request, fromOther || reply.empty() ? 0 : 1);
    return resync.lateAnswer ? JudgeReply(request, *resync.lateAnswer, dest) : status;
}

// Asks for a reply that nothing else can be taken for and reads up to it.
// The meter answers in order, so whatever it still owed comes first: the
// answer to the owed request, when that is the one being made and it came
// exactly once (answersSoFar counts a damaged one already seen), is the late
// answer; anything else nobody asked for is noted.
comm::Resync comm::Resynchronise(std::uint8_t slave, const Request& current, std::size_t answersSoFar)
{
    const std::uint8_t count = claim_->sync.NextResyncCount();
    const auto bytes = frame::ReadRequest(slave, resync::kRegister, count);
    const Request request(bytes.begin(), bytes.end());
    const Request owed = claim_->sync.Owed(slave);
    const bool owedIsCurrent = !current.empty() && owed == current;
    std::vector<std::vector<std::uint8_t>> owedAnswers;
    const Clock::time_point owedSent = exchangeSent_;
    if (!Send(request.data(), request.size()))
        return {};
    const auto limit = Now() + kResyncLimit;
    std::vector<std::uint8_t> reply;
    for (;;) {
        reply = Take(std::min(limit, Now() + kResyncWait));
        std::array<std::int32_t, frame::kMaxRegistersPerRead> scratch{};
        const bool copy = IsCopy(reply, request);
        if (reply.empty() || copy ||
            frame::JudgeReadReply(slave, resync::kRegister, count, reply.data(), reply.size(), scratch.data()) ==
                transfer::kSuccess) {
            line_.Traffic().Received(reply);
            if (reply.empty())
                return {};  // still out of step
            if (copy)
                continue;  // heard already: neither the answer nor owed
            break;
        }
        Hear(reply);
        const std::size_t owedBefore = owedAnswers.size();
        Classify(slave, owed, reply, owedAnswers);
        if (owedAnswers.size() > owedBefore)
            NoteLateness(slave, Now() - owedSent);
        // The first answer to the request being made is the one taken, unless a second one comes.
        if (owedIsCurrent && answersSoFar == 0 && owedAnswers.size() == 1 && owedBefore == 0)
            line_.Traffic().LateAnswerUsed(reply);
        else
            line_.Traffic().Received(reply);
    }
    if (answersSoFar + owedAnswers.size() > 1)
        claim_->sync.NoteUnowed();  // one request, two answers
    claim_->sync.BackInStep(slave);
    claim_->sync.Checkpoint();
    Prove(reply, request);
    Resync resync{true, std::nullopt};
    if (owedIsCurrent && answersSoFar == 0 && owedAnswers.size() == 1)
        resync.lateAnswer = std::move(owedAnswers.front());
    return resync;
}

void comm::Classify(std::uint8_t slave, const Request& owed, const std::vector<std::uint8_t>& frame,
                    std::vector<std::vector<std::uint8_t>>& owedAnswers)
{
    if (IsResyncAnswer(slave, frame))
        return;  // an earlier resynchronising read, answered late
    if (frame[0] == slave && Answers(owed, frame))
        owedAnswers.push_back(frame);
    else
        NoteStray(slave, frame);
}

void comm::TakeStrayInput(std::uint8_t slave)
{
    while (claim_->input.HasInput(*claim_->transport)) {
        const std::vector<std::uint8_t> frame = Receive(Now() + SilenceGap(framing_));
        if (IsCopy(frame, {}))
            continue;  // heard already
        Hear(frame);
        NoteStray(slave, frame);
    }
}

// A frame that nothing owed. It may be the tail of an answer taken for the one
// after it, so the interval's values are in doubt, and the meter it came from
// (or, when that cannot be told, the one being asked) must be brought back in
// step before its next answer is trusted. A meter already out of step owes
// such frames; they are left to its resynchronisation.
void comm::NoteStray(std::uint8_t slave, const std::vector<std::uint8_t>& frame)
{
    if (frame.empty())
        return;
    const bool whole = frame::HasValidCrc(frame.data(), frame.size());
    const std::uint8_t from = whole ? frame[0] : slave;
    if (from != slave && !claim_->sync.InStep(from))
        return;
    claim_->sync.NoteUnowed();
    claim_->sync.LoseStep(from);
}

// On a line whose adapter hands back what it sends, that copy comes before any
// reply and is taken out of the input here, so that only the meter's frames
// are left to be judged. A read's copy cannot pass for a meter's reply, nor a
// broadcast's for an answer nobody gives, so the first of them tells whether
// the copy comes. When a copy that was due does not come, the line is
// disturbed: what it still brings is dropped, so that a late copy of a write
// is never taken for the meter's echo.
bool comm::Send(const std::uint8_t* bytes, std::size_t size)
{
    if (PortIsLost())
        return false;
    const auto started = Now();
    sendStarted_ = started;
    const std::size_t written = claim_->transport->WriteAll(bytes, size, started + kExchangeTimeout);
    trace_.TraceFrame(LogFile::Sent, bytes, written);
    if (written > 0 && retryDue_) {
        line_.Traffic().Retrying(*retryDue_);
        retryDue_.reset();
    }
    line_.Traffic().Sent(std::vector<std::uint8_t>(bytes, bytes + written), started);
    if (PortIsLost())
        return false;
    if (echo_ == false)
        return true;
    const std::vector<std::uint8_t> sent(bytes, bytes + written);
    if (!echo_) {
        echo_ = claim_->input.TakeEcho(*claim_->transport, sent, Now() + WireTime(framing_, written) + kEchoMargin);
        return true;
    }
    if (claim_->input.TakeEcho(*claim_->transport, sent, Now() + kExchangeTimeout))
        return true;
    DrainLine();
    return false;
}

std::vector<std::uint8_t> comm::Receive(Clock::time_point deadline)
{
    std::vector<std::uint8_t> frame = Take(deadline);
    line_.Traffic().Received(frame);
    return frame;
}

std::vector<std::uint8_t> comm::Take(Clock::time_point deadline)
{
    std::vector<std::uint8_t> frame = claim_->input.NextFrame(*claim_->transport, deadline, SilenceGap(framing_));
    trace_.TraceFrame(LogFile::Received, frame.data(), frame.size());
    return frame;
}

Clock::time_point comm::Now() const { return claim_->transport->Now(); }

void comm::NoteLateness(std::uint8_t slave, Clock::duration lateness)
{
    lateness_[slave] = std::max(lateness_[slave], std::chrono::ceil<milliseconds>(lateness));
}

Clock::time_point comm::LineTime() const { return claim_ && claim_->transport ? Now() : Clock::now(); }

// A copy comes at most the repeat gap after the frame it repeats, plus its own time on the wire.
bool comm::IsCopy(const std::vector<std::uint8_t>& frame, const Request& request) const
{
    if (frame.empty() || !frame::HasValidCrc(frame.data(), frame.size()))
        return false;
    return claim_->sync.MayBeCopy(frame, request, Now() - kRepeatGap - WireTime(framing_, frame.size()) - kEchoMargin);
}

void comm::Hear(const std::vector<std::uint8_t>& frame)
{
    if (!frame.empty() && frame::HasValidCrc(frame.data(), frame.size()))
        claim_->sync.Heard(frame, Now());
}

void comm::Prove(const std::vector<std::uint8_t>& frame, const Request& request)
{
    claim_->sync.Proven(frame, request, Now());
}

std::uint64_t comm::Interval() const { return claim_ ? claim_->sync.Interval() : 0; }

bool comm::IsClean(std::uint64_t first, std::uint64_t last) const
{
    return claim_ && claim_->sync.IsClean(first, last);
}

TransferStatus comm::Confirm(std::uint8_t slave)
{
    const AttemptScope attempt(retryDue_);
    if (!claim_)
        return transfer::NoUsableReply(resync::kRegister);
    if (PortIsLost())
        return OrPortLost(transfer::kNoReply);
    TakeStrayInput(slave);
    return OrPortLost(Resynchronise(slave, {}, 0).inStep ? transfer::kSuccess
                                                          : transfer::NoUsableReply(resync::kRegister));
}

void comm::DrainLine()
{
    if (!claim_)
        return;
    const auto drained =
        claim_->input.DiscardUntilQuiet(*claim_->transport, kLateReplyGuard, Now() + kDrainLimit, SilenceGap(framing_));
    for (const auto& frame : drained)
        line_.Traffic().Drained(frame);
}

Clock::time_point comm::SendProbe(std::uint8_t slave, std::uint16_t reg, milliseconds replyTimeout)
{
    const auto request = frame::ReadRequest(slave, reg, 1);
    if (!claim_)
        return Clock::now();  // the line is another user's: nothing goes on the wire
    const auto sent = Now();
    // Passing over the line's copy of the probe does not lengthen its time.
    Send(request.data(), request.size());
    return sent + std::min(replyTimeout, kExchangeTimeout);
}

std::vector<std::uint8_t> comm::NextProbeFrame(Clock::time_point deadline)
{
    return claim_ ? Receive(deadline) : std::vector<std::uint8_t>{};
}
