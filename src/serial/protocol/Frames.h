#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "serial/protocol/TransferStatus.h"

// Request and reply frames of the register protocol: Modbus RTU framing with
// 32-bit registers (function 3 reads a run, function 6 writes one register).
namespace frame {

constexpr std::uint8_t kReadFunction = 0x03;
constexpr std::uint8_t kWriteFunction = 0x06;
constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kReadRequestSize = 8;
constexpr std::size_t kWriteRequestSize = 10;
constexpr std::size_t kExceptionReplySize = 5;
constexpr std::size_t kReadReplyCapacity = 60;
constexpr int kMaxRegistersPerRead = 13;  // 4 x 13 + 5 = 57 fits the 60-byte buffer

// Returned by the length rules while the length cannot be told yet.
constexpr std::size_t kLengthNotYetKnown = 0;
// Returned when no reply form fits: such a reply ends at a silence.
constexpr std::size_t kLengthUnknowable = static_cast<std::size_t>(-1);

std::int32_t GetBigEndian32(const std::uint8_t* bytes);
void PutBigEndian32(std::uint8_t* bytes, std::int32_t value);

// Appends the CRC (low byte first) behind the first `size` bytes of the frame.
void PutCrc(std::uint8_t* frame, std::size_t size);
bool HasValidCrc(const std::uint8_t* frame, std::size_t size);

std::array<std::uint8_t, kReadRequestSize> ReadRequest(std::uint8_t slave, std::uint16_t reg, std::uint8_t count);
std::array<std::uint8_t, kWriteRequestSize> WriteRequest(std::uint8_t slave, std::uint16_t reg, std::int32_t value);

// Complete length of a reply to a request with the given function, judged from
// the bytes received so far.
std::size_t ExpectedReplyLength(std::uint8_t function, const std::uint8_t* bytes, std::size_t size);

// Complete length of any frame a meter may send (read reply, write echo or
// exception), judged from the bytes received so far; unknowable for the rest.
std::size_t FrameLength(const std::uint8_t* bytes, std::size_t size);

// Judge a reply. A read fills dest[0..count-1] only on success.
TransferStatus JudgeReadReply(std::uint8_t slave, std::uint16_t reg, int count, const std::uint8_t* bytes,
                              std::size_t size, std::int32_t* dest);
// A write is confirmed only by an exact echo of its request: an echo of any other
// request (a late one, another meter's) is no usable reply.
TransferStatus JudgeWriteReply(const std::array<std::uint8_t, kWriteRequestSize>& request, const std::uint8_t* bytes,
                               std::size_t size);

}  // namespace frame
