#pragma once
#include <cstdint>

// Result word of a register exchange, a group transfer and a whole operation.
// 0 is success; the forms whose high half is 0xFFFF mean "no usable reply" and
// are the only ones the retry layer repeats.
using TransferStatus = std::uint32_t;

namespace transfer {

constexpr TransferStatus kSuccess = 0x00000000;
constexpr TransferStatus kNoReply = 0xFFFFFFFF;            // fewer than 5 bytes; or the port would not open
constexpr TransferStatus kLogFileUnwritable = 0x08000000;  // log acquisition: the CSV cannot be made or written
constexpr TransferStatus kNoLogData = 0x10000000;          // log acquisition: nothing to read
constexpr TransferStatus kLogInfoUnreadable = 0x20000000;
constexpr TransferStatus kMeterLogging = 0x40000000;  // status register bit 3

// The register goes in as a signed 16-bit number widened to 32 bits.
constexpr TransferStatus RegisterBits(std::uint16_t reg)
{
    return static_cast<TransferStatus>(static_cast<std::int32_t>(static_cast<std::int16_t>(reg)));
}

constexpr TransferStatus NoUsableReply(std::uint16_t reg) { return 0xFFFF0000u + RegisterBits(reg); }

constexpr TransferStatus Exception(std::uint8_t code, std::uint16_t reg)
{
    return static_cast<TransferStatus>(code) * 0x10000u + RegisterBits(reg);
}

constexpr bool IsNoUsableReply(TransferStatus s) { return (s >> 16) == 0xFFFF; }

}  // namespace transfer
