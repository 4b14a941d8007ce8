#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

// The read that brings a meter back in step: a run of the measurement block,
// which every meter answers, of a register count that no other exchange uses,
// so its reply cannot be taken for any other. Other reads keep to 1 to 4
// registers and 10 to 13; a run of a reserved count is read in parts.
namespace resync {

constexpr std::uint16_t kRegister = 0x0100;
constexpr std::array<std::uint8_t, 5> kCounts{5, 6, 7, 8, 9};

constexpr bool IsResyncCount(int count)
{
    return std::find(kCounts.begin(), kCounts.end(), count) != kCounts.end();
}

// The longest first part of a run of `count` registers that another read may take.
constexpr int ReadablePart(int count)
{
    while (IsResyncCount(count))
        --count;
    return count;
}

}  // namespace resync
