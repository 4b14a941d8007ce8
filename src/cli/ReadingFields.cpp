/*
 * Joins each text of a reading to its column key by position, and tells a plain decimal from a
 * placeholder text.
 */
#include "cli/ReadingFields.h"

#include <charconv>
#include <cmath>

#include "monitor/MonitorSession.h"

std::array<const char*, kReadingFieldCount> ReadingFieldKeys(std::uint32_t unit)
{
    return {unit == 0 ? "energy_kwh" : "energy_mwh",
            "active_power_kw",
            "reactive_power_kvar",
            "current_r_a",
            "current_s_a",
            "current_t_a",
            "voltage_r_v",
            "voltage_s_v",
            "voltage_t_v",
            "power_factor",
            "frequency_hz",
            "co2_kg"};
}

std::array<ReadingField, kReadingFieldCount> ReadingFields(const MeterReading& reading)
{
    const MonitorTexts& texts = reading.texts;
    // Same order as ReadingFieldKeys, since keys and texts meet only by index. These point into
    // `reading`, so the fields are usable only while it lives.
    const std::array<const std::string*, kReadingFieldCount> values{
        &texts.energy,     &texts.activePower, &texts.reactivePower, &texts.current[0],
        &texts.current[1], &texts.current[2],  &texts.voltage[0],    &texts.voltage[1],
        &texts.voltage[2], &texts.powerFactor, &texts.frequency,     &texts.co2};
    const auto keys = ReadingFieldKeys(reading.unit);
    std::array<ReadingField, kReadingFieldCount> fields{};
    for (std::size_t i = 0; i < kReadingFieldCount; ++i)
        fields[i] = {keys[i], values[i]};
    return fields;
}

bool IsNumberText(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Demanding stop == end refuses a tail: "12.5 kW" parses as 12.5 but stops at the blank.
    // isfinite refuses "inf" and "nan", which from_chars accepts; an empty text fails with an
    // error.
    return error == std::errc{} && stop == end && std::isfinite(value);
}
