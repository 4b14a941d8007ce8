#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct MeterReading;

// One value of a reading under the name the CSV header gives its column.
struct ReadingField {
    const char* key;
    const std::string* text;
};

constexpr std::size_t kReadingFieldCount = 12;

// The names of a reading's values in the CSV's order: energy_kwh (energy_mwh
// when the meter counts MWh, unit not 0), active_power_kw, ..., co2_kg.
std::array<const char*, kReadingFieldCount> ReadingFieldKeys(std::uint32_t unit);
// The reading's values under those names; the texts are the reading's own.
std::array<ReadingField, kReadingFieldCount> ReadingFields(const MeterReading& reading);

// True for a text that is a plain decimal number; what stands in for one
// ("LLLL", "HHHH", "ERROR") is not.
bool IsNumberText(const std::string& text);
