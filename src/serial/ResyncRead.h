#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

// The read that brings a meter back in step: a run of the measurement block,
// which every meter answers, of a register count that no other exchange uses
// (single registers, 2 for the energy, 4 for a log record, 10 for the
// measurements), so its reply cannot be taken for any other.
namespace resync {

constexpr std::uint16_t kRegister = 0x0100;
constexpr std::array<std::uint8_t, 6> kCounts{3, 5, 6, 7, 8, 9};

constexpr bool IsResyncCount(int count)
{
    return std::find(kCounts.begin(), kCounts.end(), count) != kCounts.end();
}

}  // namespace resync
