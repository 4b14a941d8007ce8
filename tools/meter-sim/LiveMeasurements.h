#pragma once
#include <chrono>
#include <cstdint>

// The live measurements of one meter: a load that swings slowly around
// 12.34 kW on a 200 V line, and an energy counter that integrates it.
// Powers carry 2 decimals, currents 3, voltages and frequency 1, the power
// factor 2, the energy 1 (kWh).
class LiveMeasurements {
public:
    static constexpr std::uint16_t kFirst = 0x0100;
    static constexpr std::uint16_t kLast = 0x010B;
    static constexpr std::uint16_t kDecimalCounts = 0x1999;

    // Meters at different addresses swing out of step with one another.
    explicit LiveMeasurements(std::uint8_t address);

    std::int32_t Value(std::uint16_t reg) const;

private:
    double Seconds() const;

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double phase_;
};
