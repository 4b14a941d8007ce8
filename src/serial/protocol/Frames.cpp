/*
 * Builds read and write requests, tells how long an arriving frame will be, and judges a finished
 * reply against its request. Both builders lay out register and value high byte first and let
 * PutCrc fill the last two bytes. The length rules work on a partial frame and can be asked again
 * as bytes come in, while the judges expect the whole reply and turn it into a TransferStatus.
 */
#include "serial/protocol/Frames.h"

#include <algorithm>

#include "serial/protocol/Crc16.h"

namespace frame {

std::int32_t GetBigEndian32(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned first, because a plain byte promotes to int and 0x80 << 24
    // would not fit there. FF FF FF FE becomes -2.
    const std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
        (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    return static_cast<std::int32_t>(u);
}

void PutBigEndian32(std::uint8_t* bytes, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    bytes[0] = static_cast<std::uint8_t>(u >> 24);
    bytes[1] = static_cast<std::uint8_t>(u >> 16);
    bytes[2] = static_cast<std::uint8_t>(u >> 8);
    bytes[3] = static_cast<std::uint8_t>(u);
}

void PutCrc(std::uint8_t* frame, std::size_t size)
{
    // Crc16 is given the last covered byte, not one past it, so size must be at least 1, and the
    // buffer needs two more bytes behind it.
    const std::uint16_t crc = Crc16(frame, frame + size - 1);
    frame[size] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[size + 1] = static_cast<std::uint8_t>(crc >> 8);
}

bool HasValidCrc(const std::uint8_t* frame, std::size_t size)
{
    // One byte plus the CRC is the least that can be checked; below that, size - 3 would wrap
    // around.
    if (size < 3)
        return false;
    const std::uint16_t crc = Crc16(frame, frame + size - 3);
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

std::array<std::uint8_t, kReadRequestSize> ReadRequest(std::uint8_t slave, std::uint16_t reg, std::uint8_t count)
{
    std::array<std::uint8_t, kReadRequestSize> f{
        slave, kReadFunction, static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg & 0xFF), 0x00, count};
    PutCrc(f.data(), 6);
    return f;
}

std::array<std::uint8_t, kWriteRequestSize> WriteRequest(std::uint8_t slave, std::uint16_t reg, std::int32_t value)
{
    std::array<std::uint8_t, kWriteRequestSize> f{slave, kWriteFunction, static_cast<std::uint8_t>(reg >> 8),
                                                  static_cast<std::uint8_t>(reg & 0xFF)};
    PutBigEndian32(&f[4], value);
    PutCrc(f.data(), 8);
    return f;
}

std::size_t ExpectedReplyLength(std::uint8_t function, const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2)
        return kLengthNotYetKnown;
    if (bytes[1] == (function | kExceptionBit))
        return kExceptionReplySize;
    if (bytes[1] != function)
        return kLengthUnknowable;
    if (function == kWriteFunction)
        return kWriteRequestSize;  // the echo of the request
    if (size < 3)
        return kLengthNotYetKnown;
    // Header, data and CRC: 13 registers announce 52 bytes, which gives 57.
    return 3 + std::size_t{bytes[2]} + 2;
}

std::size_t FrameLength(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2)
        return kLengthNotYetKnown;
    // With the bit stripped, 0x83 passes as function 0x03; ExpectedReplyLength then finds the bit
    // in the byte itself and answers 5.
    const auto function = static_cast<std::uint8_t>(bytes[1] & ~kExceptionBit);
    if (function != kReadFunction && function != kWriteFunction)
        return kLengthUnknowable;
    return ExpectedReplyLength(function, bytes, size);
}

namespace {

// An exception reply is usable only when it is whole and undamaged.
TransferStatus JudgeException(std::uint8_t slave, std::uint8_t function, std::uint16_t reg, const std::uint8_t* bytes,
                              std::size_t size)
{
    if (size != kExceptionReplySize || bytes[0] != slave || bytes[1] != (function | kExceptionBit) ||
        !HasValidCrc(bytes, size))
        return transfer::NoUsableReply(reg);
    return transfer::Exception(bytes[2], reg);
}

}  // namespace

TransferStatus JudgeReadReply(std::uint8_t slave, std::uint16_t reg, int count, const std::uint8_t* bytes,
                              std::size_t size, std::int32_t* dest)
{
    if (size < kExceptionReplySize)
        return transfer::kNoReply;
    // This must come before the length check, as a refusal has 5 bytes whatever count was asked
    // for.
    if (bytes[1] & kExceptionBit)
        return JudgeException(slave, kReadFunction, reg, bytes, size);
    const std::size_t expected = 4 * static_cast<std::size_t>(count) + 5;
    if (size != expected || bytes[0] != slave || bytes[1] != kReadFunction || bytes[2] != 4 * count ||
        !HasValidCrc(bytes, size))
        return transfer::NoUsableReply(reg);
    for (int i = 0; i < count; ++i)
        dest[i] = GetBigEndian32(&bytes[3 + 4 * i]);
    return transfer::kSuccess;
}

TransferStatus JudgeWriteReply(const std::array<std::uint8_t, kWriteRequestSize>& request, const std::uint8_t* bytes,
                               std::size_t size)
{
    const std::uint8_t slave = request[0];
    const auto reg = static_cast<std::uint16_t>(request[2] << 8 | request[3]);
    // Unlike a read, silence after a write keeps the register in the status.
    if (size == 0)
        return transfer::NoUsableReply(reg);
    if (size >= 2 && (bytes[1] & kExceptionBit))
        return JudgeException(slave, kWriteFunction, reg, bytes, size);
    // Size goes first because std::equal reads as many reply bytes as the request has. The
    // comparison covers the CRC too, so no separate check follows.
    if (size != request.size() || !std::equal(request.begin(), request.end(), bytes))
        return transfer::NoUsableReply(reg);
    return transfer::kSuccess;
}

}  // namespace frame
