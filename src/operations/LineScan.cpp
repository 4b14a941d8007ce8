#include "operations/LineScan.h"

#include <cstdio>

#include "serial/protocol/Frames.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

std::string Hex8(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(value));
    return text;
}

using Answer = LineScan::Answer;

Answer Describe(TransferStatus result, std::int32_t status)
{
    if (result != transfer::kSuccess)
        return {Answer::Kind::Exception, false, "exception " + std::to_string(result.ExceptionCode()),
                result.ExceptionCode()};
    if (status & meter::kStatusLoggingBit)
        return {Answer::Kind::Logging, false, "status " + Hex8(status) + " logging", status};
    return {Answer::Kind::Status, false, "status " + Hex8(status), status};
}

}  // namespace

// Bytes that nobody can claim may be this address's damaged answer or noise
// from another meter. After the line has fallen quiet a second request tells
// them apart: only what comes then is shown as this address's, as it would be
// for any read. A damaged answer may be a meter with other framing, or two
// devices at one address.
void LineScan::Probe(std::uint8_t address)
{
    Attempt attempt = Request(address);
    if (attempt.unclaimed > 0) {
        line_.DrainLine();
        attempt = Request(address);
    }
    if (attempt.answer) {
        report_(address, *attempt.answer);
    } else if (attempt.unclaimed > 0) {
        owed_.reset(address);  // shown once: a clean answer after this is not trusted either
        report_(address,
                {Answer::Kind::Unusable, false,
                 "something answered (" + std::to_string(attempt.unclaimed) + " bytes, not a usable reply)", 0});
        line_.DrainLine();
    }
}

// Reads until the probe's own answer, a frame nobody can claim, or the probe
// time; late answers from earlier addresses are reported as they come.
LineScan::Attempt LineScan::Request(std::uint8_t address)
{
    owed_.set(address);
    const auto deadline = line_.SendProbe(address, meter::kStatus, probeTime_);
    for (;;) {
        const std::vector<std::uint8_t> frame = line_.NextProbeFrame(deadline);
        if (frame.empty())
            return {};
        std::optional<Credit> credit = Claim(frame);
        if (!credit)
            return {std::nullopt, frame.size()};
        if (credit->address == address)
            return {std::move(credit->answer)};
        credit->answer.late = true;
        credit->answer.text += " (late)";
        report_(credit->address, credit->answer);
    }
}

// A frame is claimed by the slave it names when it would pass as that slave's
// reply and the slave still owes one: a meter answers each request once, so a
// second answer, or one from an address not yet asked, is not to be trusted.
std::optional<LineScan::Credit> LineScan::Claim(const std::vector<std::uint8_t>& frame)
{
    const std::uint8_t slave = frame.front();
    std::int32_t status = 0;
    const TransferStatus result = frame::JudgeReadReply(slave, meter::kStatus, 1, frame.data(), frame.size(), &status);
    if (transfer::IsNoUsableReply(result) || !owed_.test(slave))
        return std::nullopt;
    owed_.reset(slave);
    return Credit{slave, Describe(result, status)};
}
