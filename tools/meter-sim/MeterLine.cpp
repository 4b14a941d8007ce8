/*
 * Turns one complete request frame into the reply its meter would send, or into none. Handle picks
 * the meter by slave address and has the request recorded; Answer looks up a fault for the
 * registers concerned, lets the RegisterBank do the read or write, and then holds back, repeats or
 * damages the correct reply as the fault says. Frames are indexed directly, so they must arrive
 * whole, as RequestDelimiter cuts them.
 */
#include "MeterLine.h"

#include "serial/protocol/Frames.h"

namespace {

constexpr std::uint8_t kBroadcast = 0;
constexpr std::size_t kOversizeData = 60;

// The register address sits in bytes 2 and 3, high byte first: 07 06 gives 0x0706.
std::uint16_t RegisterOf(const std::vector<std::uint8_t>& request)
{
    return static_cast<std::uint16_t>(request[2] << 8 | request[3]);
}

std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> body)
{
    // Makes room for the two CRC bytes first; PutCrc is then given the length without them.
    body.resize(body.size() + 2);
    frame::PutCrc(body.data(), body.size() - 2);
    return body;
}

std::vector<std::uint8_t> ExceptionReply(std::uint8_t slave, std::uint8_t function, std::uint8_t code)
{
    return WithCrc({slave, static_cast<std::uint8_t>(function | frame::kExceptionBit), code});
}

// Reads count registers from first; either all values or the exception code.
std::vector<std::uint8_t> ReadReply(RegisterBank& meter, std::uint8_t slave, std::uint16_t first, int count)
{
    if (count < 1 || count > frame::kMaxRegistersPerRead)
        return ExceptionReply(slave, frame::kReadFunction, RegisterBank::kIllegalValue);
    std::vector<std::uint8_t> body{slave, frame::kReadFunction, static_cast<std::uint8_t>(4 * count)};
    for (int i = 0; i < count; ++i) {
        std::int32_t value = 0;
        // One refused register refuses the whole read: the values gathered so far are dropped and
        // its code goes out instead.
        if (const std::uint8_t code = meter.Read(static_cast<std::uint16_t>(first + i), value))
            return ExceptionReply(slave, frame::kReadFunction, code);
        body.resize(body.size() + 4);
        frame::PutBigEndian32(&body[body.size() - 4], value);
    }
    return WithCrc(std::move(body));
}

std::vector<std::uint8_t> WriteReply(RegisterBank& meter, const std::vector<std::uint8_t>& request)
{
    if (const std::uint8_t code = meter.Write(RegisterOf(request), frame::GetBigEndian32(&request[4])))
        return ExceptionReply(request[0], frame::kWriteFunction, code);
    return request;  // the echo
}

// A correct reply as damaged by the fault on its way back.
std::vector<std::uint8_t> Damage(std::vector<std::uint8_t> reply, FaultKind kind)
{
    switch (kind) {
    case FaultKind::Short: {
        // Two data bytes lost, the byte count and CRC still agreeing with what is left.
        std::vector<std::uint8_t> body(reply.begin(), reply.end() - 2);
        if (body.size() <= 3) {
            reply.pop_back();  // an exception reply has no data: it loses a CRC byte
            return reply;
        }
        body.resize(body.size() - 2);
        // A read of two registers has 8 data bytes and an 11-byte body; cut to 9, its byte count
        // becomes 6.
        if (body[1] == frame::kReadFunction)
            body[2] = static_cast<std::uint8_t>(body.size() - 3);
        return WithCrc(std::move(body));
    }
    case FaultKind::BadCrc: reply.back() ^= 0xFF; return reply;
    case FaultKind::WrongSlave:
        // The result stays within 1..255, so it is never the broadcast address: 5 becomes 6, 255
        // becomes 1. The CRC is made anew, leaving the address as the only error.
        reply[0] = static_cast<std::uint8_t>(reply[0] % 255 + 1);
        reply.resize(reply.size() - 2);
        return WithCrc(std::move(reply));
    case FaultKind::Noise: reply.insert(reply.begin(), {0xFF, 0x00, 0x55}); return reply;
    case FaultKind::Oversize: {
        // Keeps the address and function, then sends 60 filler bytes whatever was asked: 65 bytes
        // with the CRC.
        std::vector<std::uint8_t> body{reply[0], reply[1], static_cast<std::uint8_t>(kOversizeData)};
        for (std::size_t i = 0; i < kOversizeData; ++i)
            body.push_back(static_cast<std::uint8_t>(0xA5 ^ i));
        return WithCrc(std::move(body));
    }
    default: return reply;
    }
}

}  // namespace

std::optional<MeterLine::Reply> MeterLine::Handle(const std::vector<std::uint8_t>& request)
{
    const std::uint8_t slave = request[0];
    std::optional<Reply> reply;
    // A broadcast leaves reply empty and is therefore recorded as unanswered.
    if (slave == kBroadcast)
        Broadcast(request);
    else if (const auto meter = meters_.find(slave); meter != meters_.end())
        reply = Answer(meter->second, request);
    // Recorded before the reply leaves, so that whoever got the reply finds the line.
    recorder_.Record(request, reply.has_value());
    return reply;
}

void MeterLine::Broadcast(const std::vector<std::uint8_t>& request)
{
    if (request[1] != frame::kWriteFunction)
        return;
    for (auto& [address, meter] : meters_)
        meter.Write(RegisterOf(request), frame::GetBigEndian32(&request[4]));
}

std::optional<MeterLine::Reply> MeterLine::Answer(RegisterBank& meter, const std::vector<std::uint8_t>& request)
{
    const std::uint8_t slave = request[0];
    const std::uint8_t function = request[1];
    const std::uint16_t reg = RegisterOf(request);
    const int count = function == frame::kReadFunction ? request[4] << 8 | request[5] : 1;
    const std::optional<Fault> fault = faults_.FaultFor(slave, reg, count);
    // Silent and Exception return before the bank is touched, so a write met by either changes
    // nothing.
    if (fault && fault->kind == FaultKind::Silent)
        return std::nullopt;
    if (fault && fault->kind == FaultKind::Exception)
        return Reply{ExceptionReply(slave, function, static_cast<std::uint8_t>(fault->parameter)), {}, {}};

    // The request is carried out before the remaining faults apply, so an accepted write takes
    // effect even when its reply is then damaged.
    Reply reply{function == frame::kReadFunction ? ReadReply(meter, slave, reg, count) : WriteReply(meter, request),
                {}, {}};
    if (fault && fault->kind == FaultKind::Delay)
        reply.delay = std::chrono::milliseconds(fault->parameter);
    else if (fault && fault->kind == FaultKind::Duplicate)
        reply.repeatAfter = std::chrono::milliseconds(fault->parameter);
    else if (fault)
        reply.bytes = Damage(std::move(reply.bytes), fault->kind);
    return reply;
}
