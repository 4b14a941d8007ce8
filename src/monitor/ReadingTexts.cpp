/*
 * Turns the raw registers of one reading into the view's texts, the monitor file's fields and the
 * numbers for the trend. FromRegisters makes a display and file pair for each quantity, and
 * Assemble hands the pairs out by position. Failed sends twelve identical error pairs through the
 * same Assemble, so both kinds of reading fill the same fields. The order of Quantities ties these
 * functions together: a change to it must be made in FromRegisters and Assemble alike.
 */
#include "monitor/ReadingTexts.h"

#include <limits>

#include "document/FixedPointText.h"
#include "monitor/MonitoredMeter.h"
#include "resources/StringTable.h"

namespace {

// Currents and voltages out of the meter's range read as these, not as numbers.
constexpr std::int32_t kUnderRange = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kOverRange = std::numeric_limits<std::int32_t>::max();

constexpr int kVoltageDecimals = 1;
constexpr int kPowerFactorDecimals = 2;
constexpr int kFrequencyDecimals = 1;
constexpr std::int16_t kCoefficientDecimals = 3;
constexpr int kCo2Decimals = 3;
// Turns a coefficient per kWh into one per MWh: 0.5 becomes 500, so 2 MWh give 1000 kg.
constexpr float kKilogramsPerMwh = 1000.0F;

// Register 0x010B: the energy's decimal count and its unit.
constexpr std::int32_t kEnergyDecimalsMask = 0xFF;
constexpr int kEnergyUnitShift = 16;

// Offsets from 0x0100.
enum Register : std::size_t {
    kActivePower = 0,
    kReactivePower = 1,
    // First of three neighbours: phases R, S and T are at 2, 3 and 4, and the voltages likewise at
    // 5, 6 and 7.
    kCurrent = 2,
    kVoltage = 5,
    kPowerFactor = 8,
    kFrequency = 9,
    kEnergy = 10,
    kEnergyFormat = 11,
};

// The two texts are equal for an ordinary number. They differ for a value out of range or a failed
// reading, where the view shows letters or a message and the file keeps a number.
struct QuantityText {
    std::string display;
    std::string file;
};

// Energy, active and reactive power, current R/S/T, voltage R/S/T, power
// factor, frequency, CO2: the file's order without the unit.
using Quantities = std::array<QuantityText, ReadingTexts::kFileFields - 1>;

QuantityText Number(const ValueScale& scale, std::int32_t raw, int decimals)
{
    std::string text = scale.ValueText(raw, static_cast<std::int16_t>(decimals));
    return {text, text};
}

// The markers are compared before any scaling, since afterwards they would pass for very large
// readings. The file gets the marker undivided, for example -2147483648 for an under-range
// current.
QuantityText Measurement(const ValueScale& scale, std::int32_t raw, int decimals)
{
    if (raw == kUnderRange)
        return {"LLLL", std::to_string(raw)};
    if (raw == kOverRange)
        return {"HHHH", std::to_string(raw)};
    return Number(scale, raw, decimals);
}

// The numeric counterpart of Measurement: a marker becomes no value, so it cannot enter the trend
// as a huge number.
std::optional<float> MeasuredValue(const ValueScale& scale, std::int32_t raw, int decimals)
{
    if (raw == kUnderRange || raw == kOverRange)
        return std::nullopt;
    return scale.FromRaw(raw, static_cast<std::int16_t>(decimals));
}

// CO2 is computed rather than read, so its decimals are fixed and do not go through the meter's
// ValueScale.
QuantityText Co2(float kilograms)
{
    std::string text = FixedPointText(static_cast<double>(kilograms), kCo2Decimals);
    return {text, text};
}

// The unit takes the second file field, so every quantity after the energy moves up by one: q[1]
// goes to field 1 + 1 and q[11], the CO2, to field 12. Caption, energy and trend values keep their
// defaults here; FromRegisters fills them in afterwards.
ReadingTexts Assemble(const Quantities& q, std::uint32_t unit)
{
    ReadingTexts texts;
    texts.unit = unit;
    texts.display = MonitorTexts{.co2 = q[11].display,
                                 .energy = q[0].display,
                                 .activePower = q[1].display,
                                 .reactivePower = q[2].display,
                                 .current = {q[3].display, q[4].display, q[5].display},
                                 .voltage = {q[6].display, q[7].display, q[8].display},
                                 .powerFactor = q[9].display,
                                 .frequency = q[10].display};
    texts.file = {q[0].file, std::to_string(unit),
                  q[1].file, q[2].file,
                  q[3].file, q[4].file,
                  q[5].file, q[6].file,
                  q[7].file, q[8].file,
                  q[9].file, q[10].file,
                  q[11].file};
    return texts;
}

}  // namespace

ReadingTexts ReadingTexts::FromRegisters(const MonitoredMeter& meter, const Registers& raw, int currentDecimals,
                                         int powerDecimals)
{
    const ValueScale& scale = meter.scale;
    const int energyDecimals = raw[kEnergyFormat] & kEnergyDecimalsMask;
    // Made unsigned before the shift, so a set top bit is not spread through the result. A
    // register of 0x00010002 gives 2 decimals and unit 1, which is MWh.
    const std::uint32_t unit = static_cast<std::uint32_t>(raw[kEnergyFormat]) >> kEnergyUnitShift;
    const float energy = scale.FromRaw(raw[kEnergy], static_cast<std::int16_t>(energyDecimals));
    // The coefficient is in kg per kWh.
    const float coefficient =
        scale.FromRaw(meter.co2Coefficient, kCoefficientDecimals) * (unit == 0 ? 1.0F : kKilogramsPerMwh);

    const auto current = [&](std::size_t phase) {
        return Measurement(scale, raw[kCurrent + phase], currentDecimals);
    };
    const auto voltage = [&](std::size_t phase) {
        return Measurement(scale, raw[kVoltage + phase], kVoltageDecimals);
    };
    ReadingTexts texts =
        Assemble({Number(scale, raw[kEnergy], energyDecimals), Number(scale, raw[kActivePower], powerDecimals),
                  Number(scale, raw[kReactivePower], powerDecimals), current(0), current(1), current(2), voltage(0),
                  voltage(1), voltage(2), Number(scale, raw[kPowerFactor], kPowerFactorDecimals),
                  Number(scale, raw[kFrequency], kFrequencyDecimals), Co2(energy * coefficient)},
                 unit);
    texts.energy = energy;
    // Active power has no range markers, so it is converted directly, unlike the currents and
    // voltages below.
    texts.values.activePower = scale.FromRaw(raw[kActivePower], static_cast<std::int16_t>(powerDecimals));
    for (std::size_t phase = 0; phase < texts.values.current.size(); ++phase) {
        texts.values.current[phase] = MeasuredValue(scale, raw[kCurrent + phase], currentDecimals);
        texts.values.voltage[phase] = MeasuredValue(scale, raw[kVoltage + phase], kVoltageDecimals);
    }
    texts.caption = unit == 0 ? "積算電力 ( kWh )" : "積算電力 ( MWh )";
    return texts;
}

ReadingTexts ReadingTexts::Failed()
{
    Quantities failed;
    // The file shows a failed reading as the under-range number in all twelve quantity fields,
    // with unit 0.
    failed.fill({strings::LoadString(strings::ReadingError), std::to_string(kUnderRange)});
    return Assemble(failed, 0);
}
