/*
 * Computes each live register afresh from the time since construction, storing nothing between
 * reads. Two sine waves, shifted by the meter's address, move the values: a 60 s one scales power
 * and current by up to 5 %, a 17 s one nudges voltage, power factor and frequency. Raw then turns
 * the result into the register's fixed-point integer.
 */
#include "LiveMeasurements.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kPowerDecimals = 2;
constexpr int kCurrentDecimals = 3;
constexpr std::int32_t kEnergyAtStart = 12345;  // 1234.5 kWh
constexpr std::int32_t kEnergyDecimalsKwh = 1;
constexpr double kActivePowerKw = 12.34;

std::int32_t Raw(double value, double scale) { return static_cast<std::int32_t>(std::lround(value * scale)); }

}  // namespace

LiveMeasurements::LiveMeasurements(std::uint8_t address) : phase_(address * 0.7) {}

double LiveMeasurements::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int32_t LiveMeasurements::Value(std::uint16_t reg) const
{
    const double t = Seconds();
    const double load = 1.0 + 0.05 * std::sin(2 * std::numbers::pi * t / 60.0 + phase_);
    const double ripple = std::sin(2 * std::numbers::pi * t / 17.0 + phase_);
    switch (reg) {
    case 0x0100: return Raw(kActivePowerKw * load, 100);
    case 0x0101: return Raw(-1.20 * load, 100);
    case 0x0102: return Raw(10.5 * load, 1000);
    case 0x0103: return Raw(10.4 * load, 1000);
    case 0x0104: return Raw(10.6 * load, 1000);
    case 0x0105: return Raw(200.1 + 0.2 * ripple, 10);
    case 0x0106: return Raw(200.3 + 0.2 * ripple, 10);
    case 0x0107: return Raw(199.8 + 0.2 * ripple, 10);
    case 0x0108: return Raw(0.98 - 0.01 * ripple, 100);
    case 0x0109: return Raw(50.0 + 0.05 * ripple, 10);
    // Counts tenths of a kWh at the constant mean power, not the swinging load, so the counter
    // never runs back; after one hour it has gone from 12345 to 12468.
    case 0x010A: return kEnergyAtStart + static_cast<std::int32_t>(kActivePowerKw * t / 3600.0 * 10);
    case 0x010B: return kEnergyDecimalsKwh;
    // Power decimals in the high byte, current decimals in the low one: 2 * 256 + 3 = 515.
    case kDecimalCounts: return kPowerDecimals * 256 + kCurrentDecimals;
    default: return 0;
    }
}
