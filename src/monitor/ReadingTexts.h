#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "document/MonitorTexts.h"
#include "monitor/TrendValues.h"

struct MonitoredMeter;

// The texts of one live reading of a meter: what the monitor view shows and
// what goes into the monitor file.
struct ReadingTexts {
    static constexpr std::size_t kRegisters = 12;  // 0x0100..0x010B
    static constexpr std::size_t kFileFields = 13;
    using Registers = std::array<std::int32_t, kRegisters>;
    // Energy, unit (bits 16..31 of 0x010B: 0 kWh, else MWh), active and reactive power, current R/S/T,
    // voltage R/S/T, power factor, frequency, CO2.
    using FileFields = std::array<std::string, kFileFields>;

    MonitorTexts display;
    FileFields file;
    std::string caption;  // energy caption with its unit; empty for a failed reading
    std::uint32_t unit = 0;
    float energy = 0.0F;
    TrendValues values;

    // A successful reading of the registers, with the decimal counts of the
    // currents and the powers; the meter gives the CO2 coefficient and what
    // the decimal count 99 stands for.
    static ReadingTexts FromRegisters(const MonitoredMeter& meter, const Registers& raw, int currentDecimals,
                                      int powerDecimals);
    static ReadingTexts Failed();
};
