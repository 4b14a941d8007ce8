// The reply check over arbitrary bytes: the first 8 bytes choose the request
// (slave, register, register count, value written), the rest is the reply.
#include "serial/protocol/Frames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kRequestBytes = 8;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Once the length of a reply can be told, more bytes never change it.
void CheckLengthRule(std::uint8_t function, const std::uint8_t* reply, std::size_t size)
{
    std::size_t told = frame::kLengthNotYetKnown;
    for (std::size_t received = 0; received <= size; ++received) {
        const std::size_t length = frame::ExpectedReplyLength(function, reply, received);
        Require(told == frame::kLengthNotYetKnown || length == told);
        told = length;
    }
}

// A read is accepted only as the intact reply that carries the values it yields.
void CheckRead(std::uint8_t slave, std::uint16_t reg, int count, const std::uint8_t* reply, std::size_t size)
{
    // Exactly count values, on the heap, so that a write past them is caught.
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    if (frame::JudgeReadReply(slave, reg, count, reply, size, values.data()) != transfer::kSuccess)
        return;
    std::vector<std::uint8_t> expected(3 + 4 * values.size() + 2);
    expected[0] = slave;
    expected[1] = frame::kReadFunction;
    expected[2] = static_cast<std::uint8_t>(4 * count);
    for (std::size_t i = 0; i < values.size(); ++i)
        frame::PutBigEndian32(&expected[3 + 4 * i], values[i]);
    frame::PutCrc(expected.data(), expected.size() - 2);
    Require(std::equal(expected.begin(), expected.end(), reply, reply + size));
}

// A write is accepted only as the exact echo of its request.
void CheckWrite(std::uint8_t slave, std::uint16_t reg, std::int32_t value, const std::uint8_t* reply, std::size_t size)
{
    const auto request = frame::WriteRequest(slave, reg, value);
    if (frame::JudgeWriteReply(request, reply, size) == transfer::kSuccess)
        Require(std::equal(request.begin(), request.end(), reply, reply + size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kRequestBytes)
        return 0;
    const std::uint8_t slave = data[0];
    const auto reg = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
    const int count = 1 + data[3] % frame::kMaxRegistersPerRead;
    const std::int32_t value = frame::GetBigEndian32(&data[4]);
    const std::uint8_t* reply = data + kRequestBytes;
    const std::size_t replySize = size - kRequestBytes;

    CheckLengthRule(frame::kReadFunction, reply, replySize);
    CheckLengthRule(frame::kWriteFunction, reply, replySize);
    CheckRead(slave, reg, count, reply, replySize);
    CheckWrite(slave, reg, value, reply, replySize);
    return 0;
}
