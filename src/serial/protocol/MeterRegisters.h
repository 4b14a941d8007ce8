#pragma once
#include <cstdint>

// Registers of the VMR24 that are used by name rather than through a
// parameter table. The loader and the simulator both speak of them.
namespace meter {

constexpr std::uint16_t kStatus = 0x0110;
constexpr std::int32_t kStatusLoggingBit = 0x08;  // set while the meter is logging

constexpr std::uint16_t kDiModeFirst = 0x0580;  // DI 1..3
constexpr std::uint16_t kLoggingEnd = 0x0640;

constexpr std::uint16_t kTimeSignalSelector = 0x0800;  // 1..3
constexpr std::uint16_t kSubSignalSelector = 0x0801;   // 1..16
constexpr std::uint16_t kTimeSignalEnable = 0x0802;    // window on the selected time signal

constexpr std::uint16_t kLogHeader = 0x0900;  // three registers: start date, start time and kind, decimals and count
constexpr std::uint16_t kLogRecordSelector = 0x0903;
constexpr std::uint16_t kLogRecord = 0x0904;  // four registers

constexpr std::uint16_t kSettingMode = 0x0999;  // 1 while settings are written

}  // namespace meter
